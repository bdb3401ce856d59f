// Body placement: the movement step's laying of a snake's parts along its trail, alone or
// in a batch of snakes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "arena/collision_system.h"
#include "arena/fast_math.h"
#include "arena/player.h"
#include "engine/core/world.h"

namespace {
constexpr int kLanes = 8;

// The SetForwardAgle calls of one body placement (shared by all snakes: main thread only):
// for each call the difference pos2 - pos1, and for each part that turns, its angle's slot and
// the run of its calls (they are consecutive). Room is made before a placement for every call it can make.
struct TurnScratch {
    std::vector<float> dx, dy, dz, d2, t;
    std::vector<float*> runAngle;
    std::vector<uint32_t> runFirst;  // one more than the runs: the end of the last
    size_t size = 0, runs = 0;
    TurnScratch() { reserve(4096); }
    void reserve(size_t calls) {
        if (calls <= dx.size()) return;
        const size_t cap = std::max(calls, dx.size() * 2);
        for (auto* v : {&dx, &dy, &dz, &d2, &t}) v->resize(cap);
        runAngle.resize(cap);
        runFirst.resize(cap + 1);
    }
};

// Where a placement records its calls: the scratch's arrays seen through plain pointers, so
// that the counts stay in registers while parts are written.
struct Recorder {
    float *dx, *dy, *dz;
    float** runAngle;
    uint32_t* runFirst;
    size_t size, runs;
    explicit Recorder(TurnScratch& ts)
        : dx(ts.dx.data()), dy(ts.dy.data()), dz(ts.dz.data()), runAngle(ts.runAngle.data()),
          runFirst(ts.runFirst.data()), size(ts.size), runs(ts.runs) {}
    void startRun(float* angle) {
        runAngle[runs] = angle;
        runFirst[runs++] = uint32_t(size);
    }
    void add(float x, float y, float z) {
        dx[size] = x;
        dy[size] = y;
        dz[size] = z;
        ++size;
    }
};

TurnScratch& Scratch() {
    static TurnScratch s;
    return s;
}

// One part's turns, in call order.
inline void TurnRun(float* slot, const float* t, size_t count, float maxTurn) {
    float angle = *slot;
    bool changed;
    for (size_t k = 0; k < count; ++k) angle = GameObj::TurnTowards(angle, t[k], maxTurn, changed);
    *slot = angle;
}

#if defined(__GNUC__) && !defined(__clang__)
typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

inline v4f Select(v4i m, v4f a, v4f b) { return (v4f)(((v4i)a & m) | ((v4i)b & ~m)); }

// GameObj::TurnTowards in four lanes, operation for operation, for its common case (angles
// in [0, 360], targets in [-271, 91]); false, with nothing done, when a lane is outside it.
// Which way a part turns cannot be predicted: the lanes pick their values without branches.
// Each choice between x + c and x + 0 (or x - c and x - 0) adds a masked constant, which is
// the same single addition.
inline bool TurnTowards4(v4f& angle, v4f t, float maxStep, v4i take) {
    const v4i inside = (angle >= 0.0f) & (angle <= 360.0f) & (t >= -271.0f) & (t <= 91.0f);
    if ((inside[0] & inside[1] & inside[2] & inside[3]) == 0) return false;
    constexpr float kTiny = -180.0f * 1.40129846e-45f;
    const v4i k360 = (v4i)(v4f{} + 360.0f);
    const v4i kSign = v4i{} + int(0x80000000u);
    const v4f tm = t + (v4f)(k360 & (t < kTiny));
    const v4f d = t - angle;
    v4f r = d + ((v4f)(k360 & (d < -360.0f)) + (v4f)(k360 & (d < kTiny)));  // d + 720, 360 or 0
    r = (v4f)((v4i)r & ~(r < 0.0f));                                          // the clamp
    r = r - (v4f)(k360 & (r > 180.0f));
    const v4f ar = (v4f)((v4i)r & ~kSign);
    const v4f ms = v4f{} + maxStep;
    v4f step = ms < ar ? ms : ar;  // std::min(|r|, maxStep)
    step = (v4f)((v4i)step ^ (kSign & (r < 0.0f)));
    const v4f a = angle + step;
    const v4f turned = a + (v4f)((k360 & (a < kTiny)) | ((k360 | kSign) & (a >= 360.0f)));
    angle = Select(take & ~(angle == tm), turned, angle);
    return true;
}
#endif

// The recorded turns: the target angles in one batch, then each part's turns in call order,
// four parts at a time where the common case holds.
void ApplyTurns(TurnScratch& ts, float maxTurn) {
    float* d2 = ts.d2.data();
    const float *dx = ts.dx.data(), *dy = ts.dy.data(), *dz = ts.dz.data();
    for (size_t k = 0; k < ts.size; ++k) d2[k] = dx[k] * dx[k] + dy[k] * dy[k] + dz[k] * dz[k];
    arena_math::TargetAngles(ts.dx.data(), ts.dy.data(), ts.d2.data(), ts.t.data(), ts.size, engine::kRad2Deg);
    const float* tt = ts.t.data();
    const uint32_t* first = ts.runFirst.data();
    float* const* parts = ts.runAngle.data();
    ts.runFirst[ts.runs] = uint32_t(ts.size);
    size_t j = 0;
#if defined(__GNUC__) && !defined(__clang__)
    if (maxTurn >= 0.0f && maxTurn < 359.0f) {
        for (; j + 4 <= ts.runs; j += 4) {
            const uint32_t f0 = first[j], f1 = first[j + 1], f2 = first[j + 2], f3 = first[j + 3], f4 = first[j + 4];
            v4f angle = {*parts[j], *parts[j + 1], *parts[j + 2], *parts[j + 3]};
            bool done = true;
            if (f4 - f0 == 4) {  // one call each, the usual case: their targets lie side by side
                v4f t;
                __builtin_memcpy(&t, tt + f0, sizeof t);
                done = TurnTowards4(angle, t, maxTurn, v4i{} - 1);
            } else {
                const v4i len = {int(f1 - f0), int(f2 - f1), int(f3 - f2), int(f4 - f3)};
                const int longest = std::max(std::max(len[0], len[1]), std::max(len[2], len[3]));
                for (int s = 0; s < longest && done; ++s) {
                    // A lane whose run has ended repeats its last target and keeps its angle.
                    const v4f t = {
                        tt[f0 + uint32_t(std::min(s, len[0] - 1))], tt[f1 + uint32_t(std::min(s, len[1] - 1))],
                        tt[f2 + uint32_t(std::min(s, len[2] - 1))], tt[f3 + uint32_t(std::min(s, len[3] - 1))]};
                    done = TurnTowards4(angle, t, maxTurn, s < len);
                }
            }
            if (done) {
                for (int l = 0; l < 4; ++l) *parts[j + size_t(l)] = angle[l];
            } else {
                for (size_t r = j; r < j + 4; ++r) TurnRun(parts[r], tt + first[r], first[r + 1] - first[r], maxTurn);
            }
        }
    }
#endif
    for (; j < ts.runs; ++j) TurnRun(parts[j], tt + first[j], first[j + 1] - first[j], maxTurn);
    ts.size = ts.runs = 0;
}

// One snake's body placement in progress.
struct Lane {
    PartPose* poses;  // the snake's slots, by part index
    size_t n;
    const PathZelkara::Node* ring;
    uint32_t mask;
    uint32_t slot;      // the cursor's slot in the ring
    int older;          // trail points older than the cursor
    engine::Vec3 prev;  // where the part before the next one now lies
    bool ranOut;
    int points;
    int cursor() const { return points - 1 - older; }
};

// Lays part i of a lane's snake. The positions are laid first; every SetForwardAgle call that
// the placement makes is recorded (part, pos2 - pos1) and applied afterwards, part by part in
// call order: the same end state as turning while placing (a part's turns depend only on its
// own angle and on positions), with the target angles computed in one batch. (Lengths are
// reused where the same difference is measured twice.)
inline void PlacePart(Lane& L, size_t i, Recorder& ts) {
    PartPose& part = L.poses[i];
    if (L.ranOut) {  // the trail has run out: stacked on the part before
        part.position = L.prev;
        return;
    }
    ts.startRun(&part.angle);  // every part laid along the trail turns at least once
    const engine::Vec3 prev = L.prev;
    uint32_t slot = L.slot;
    const PathZelkara::Node* node = L.ring + slot;
    const float g = part.scale * 0.53f;
    engine::Vec3 pos = part.position;
    engine::Vec3 c = node->position;
    const float d2 = (prev - c).sqrMagnitude();
    if (d2 >= g * g) {
        // 2.1: g along the way from prev to the cursor.
        engine::Vec3 u = c - prev;
        const float m = std::sqrt(d2);
        u = m > 1e-5f ? engine::Vec3{u.x / m, u.y / m, u.z / m} : engine::Vec3{};
        const engine::Vec3 to = prev + u * g;
        ts.add(to.x - pos.x, to.y - pos.y, to.z - pos.z);
        pos = to;
    } else {
        // 2.2: walk the trail. After the first step the part sits on a trail point, so each
        // further step is a leg of the trail, whose length and direction the trail keeps.
        ts.add(c.x - pos.x, c.y - pos.y, c.z - pos.z);
        pos = c;
        float r = g - std::sqrt(d2);
        int older = L.older;
        for (;;) {
            if (older <= 0) {
                L.ranOut = true;
                break;
            }
            const PathZelkara::Node& leg = *node;
            slot = (slot - 1) & L.mask;  // one point older
            node = L.ring + slot;
            --older;
            c = node->position;
            if (!(r > 0 && leg.legLength2 < r * r)) {
                // r further along, towards the cursor, without turning.
                pos = pos + leg.legDirection * r;
                break;
            }
            ts.add(c.x - pos.x, c.y - pos.y, c.z - pos.z);
            pos = c;
            r -= leg.legLength;
        }
        L.older = older;
        if (L.ranOut) pos = prev;
    }
    part.position = pos;
    L.prev = pos;
    L.slot = slot;
}

// The bodies of `count` snakes, advanced part by part in lockstep so that their independent
// chains overlap, then turned.
void PlaceLanes(Lane* lanes, int count, float dt) {
    TurnScratch& ts = Scratch();
    size_t longest = 0, shortest = SIZE_MAX, calls = 0;
    for (int l = 0; l < count; ++l) {
        longest = std::max(longest, lanes[l].n);
        shortest = std::min(shortest, lanes[l].n);
        calls += lanes[l].n + size_t(lanes[l].points);  // a call per part, and per step of a walk
    }
    ts.reserve(calls);
    Recorder rec(ts);
    size_t i = 1;
    for (; i < shortest; ++i)
        for (int l = 0; l < count; ++l) PlacePart(lanes[l], i, rec);
    for (; i < longest; ++i)
        for (int l = 0; l < count; ++l)
            if (i < lanes[l].n) PlacePart(lanes[l], i, rec);
    ts.size = rec.size;
    ts.runs = rec.runs;
    ApplyTurns(ts, 750.0f * dt);
}

Lane MakeLane(const Player& p, PartPose* poses, int cursor, engine::Vec3 prev) {
    Lane lane;
    lane.poses = poses;
    lane.n = p.bodyParts.size();
    const PathZelkara::View trail = p.currentPath.view();
    lane.ring = trail.ring;
    lane.mask = trail.mask;
    lane.points = p.currentPath.pointCount();
    lane.slot = (trail.newest - uint32_t(cursor)) & trail.mask;
    lane.older = lane.points - 1 - cursor;
    lane.prev = prev;
    lane.ranOut = cursor < 0;
    return lane;
}

// The open batch and the snakes queued in it.
struct Batch {
    bool open = false;
    uint32_t stamp = 0;          // counts the batches
    std::vector<Player*> queue;  // each knows its index
    // While the batch is laid: the snakes' part counts, and queue positions in group order.
    std::vector<uint32_t> parts, order;
    // The IDs queued in this batch, by open addressing on the ID: a slot is taken when it
    // holds this batch's stamp. At most half the slots are taken, so the table follows the
    // number of snakes in a batch, not the IDs ever given out.
    struct Seen {
        int id;
        uint32_t stamp;
    };
    std::vector<Seen> seen;
    // Two snakes with one ID (only tests make them) share their grid entries: the first
    // must leave its tail cell before the second enters its head, as without the batch.
    void flushSameID(Player* p);
    bool mark(int id);  // false when a snake with this ID was queued in this batch
};

// Constant-initialised, so that the steps reach it without a guard: nothing runs before it.
constinit Batch batch;
inline Batch& BodyBatch() { return batch; }

}  // namespace

int Player::MoveHeadForPlacement(float dt) {
    const float s = bodySize;
    const PathZelkara& path = currentPath;
    int cursor = getHead();
    // The head: base speed of 5 units per second.
    // Only the record: the step's ClampHead writes the scene object (nothing reads it before).
    GameObj* h = bodyParts[0];
    h->SetPositionRecord(h->Position() + _direction * dt * 5.0f);
    const float reach = s * 0.53f;
    if (cursor >= 0 && (h->Position() - path.point(cursor)).sqrMagnitude() < reach * reach &&
        cursor + 1 < path.pointCount())
        ++cursor;
    if (CollisionSystem::instance) CollisionSystem::instance->AddBodyPart(playerID, h->Scale(), 0, h->Position().xy());
    return cursor;
}

void Player::FinishPlacement(int cursor, engine::Vec3 tail) {
    _objectsStale = true;
    // Cut the trail behind the tail and clear the tail's cell of this snake.
    currentPath.deletePoint(cursor);
    if (CollisionSystem::instance) CollisionSystem::instance->RemoveBodyPart(playerID, tail.xy());
    _placementPending = false;
    if (_pointPending) {
        _pointPending = false;
        currentPath.addPointToHead(_pendingPoint);
    }
}

void Player::PlaceBodyNow() {
    PlaceQueuedBody();
    if (bodyParts.empty()) return;
    const float dt = engine::Time::deltaTime();
    Lane lane = MakeLane(*this, _poses.data(), MoveHeadForPlacement(dt), bodyParts[0]->Position());
    PlaceLanes(&lane, 1, dt);
    FinishPlacement(lane.cursor(), lane.prev);
}

void Player::RepositionBodyParts() {
    PlaceBodyNow();
    // Called alone, it moves the head's object too (the movement step leaves that to ClampHead).
    if (!bodyParts.empty()) bodyParts[0]->SetPosition(bodyParts[0]->Position());
}

void Player::MoveBody() {
    if (!BodyBatch().open || bodyParts.empty()) {
        PlaceBodyNow();
        return;
    }
    PlaceQueuedBody();  // a second step in one batch
    BodyBatch().flushSameID(this);
    const float dt = engine::Time::deltaTime();
    _pendingCursor = MoveHeadForPlacement(dt);
    _pendingPrev = bodyParts[0]->Position();
    _pendingDt = dt;
    _placementPending = true;
    _pointPending = false;
    auto& q = BodyBatch().queue;
    _pendingIndex = q.size();
    q.push_back(this);
}

void Player::Unqueue() {
    auto& q = BodyBatch().queue;
    q[_pendingIndex] = q.back();
    q[_pendingIndex]->_pendingIndex = _pendingIndex;
    q.pop_back();
}

void Player::PlaceQueuedBody() {
    if (!_placementPending) return;
    Unqueue();
    Lane lane = MakeLane(*this, _poses.data(), _pendingCursor, _pendingPrev);
    PlaceLanes(&lane, 1, _pendingDt);
    FinishPlacement(lane.cursor(), lane.prev);
}

bool Batch::mark(int id) {
    const size_t mask = seen.size() - 1;
    for (size_t k = size_t(uint32_t(id) * 0x9E3779B1u) & mask;; k = (k + 1) & mask) {
        Seen& s = seen[k];
        if (s.stamp != stamp) {
            s = {id, stamp};
            return true;
        }
        if (s.id == id) return false;
    }
}

void Batch::flushSameID(Player* p) {
    if ((queue.size() + 1) * 2 > seen.size()) {
        seen.assign(std::max<size_t>(64, seen.size() * 2), Seen{0, ~stamp});
        for (Player* q : queue) mark(q->playerID);
    }
    if (mark(p->playerID)) return;
    for (Player* other : queue)
        if (other->playerID == p->playerID) {
            other->PlaceQueuedBody();
            break;
        }
}

void Player::BeginBodyBatch() {
    Batch& b = BodyBatch();
    if (b.queue.capacity() == 0) b.queue.reserve(256);
    if (b.order.capacity() < b.queue.capacity()) {
        b.parts.reserve(b.queue.capacity());
        b.order.reserve(b.queue.capacity());
    }
    b.open = true;
    ++b.stamp;
}

namespace {
// Queue positions in the order the lockstep groups take them: the queue's own order, or
// longest body first when there are enough groups for a sort to pay and the queue's own
// groups would leave their lanes idle for a quarter of the parts or more (a counting sort on
// the length in steps of 4 parts; 252 parts or more count as one).
void GroupByLength(Batch& b) {
    constexpr uint32_t kSortFrom = 4 * kLanes;
    const uint32_t count = uint32_t(b.queue.size());
    auto& order = b.order;
    order.resize(count);
    for (uint32_t k = 0; k < count; ++k) order[k] = k;
    if (count < kSortFrom) return;
    auto& parts = b.parts;
    parts.resize(count);
    for (uint32_t k = 0; k < count; ++k) parts[k] = uint32_t(b.queue[k]->bodyParts.size());
    uint32_t total = 0, idle = 0;
    for (uint32_t g = 0; g < count; g += kLanes) {
        const uint32_t end = std::min(count, g + kLanes);
        uint32_t longest = 0;
        for (uint32_t k = g; k < end; ++k) longest = std::max(longest, parts[k]);
        for (uint32_t k = g; k < end; ++k) {
            total += parts[k];
            idle += longest - parts[k];
        }
    }
    if (idle * 4 < total) return;
    constexpr uint32_t kLengths = 64;
    const auto slot = [&](uint32_t k) { return kLengths - 1 - std::min(parts[k] / 4, kLengths - 1); };
    uint32_t start[kLengths + 1] = {};
    for (uint32_t k = 0; k < count; ++k) ++start[slot(k) + 1];
    for (uint32_t c = 1; c <= kLengths; ++c) start[c] += start[c - 1];
    for (uint32_t k = 0; k < count; ++k) order[start[slot(k)]++] = k;
}
}  // namespace

void Player::FlushBodyPlacement() {
    Batch& b = BodyBatch();
    b.open = false;
    auto& q = b.queue;
    // Lockstep groups of like length: a lane whose body has ended leaves its place in the
    // group idle. The order of the snakes does not matter: a snake's placement touches only
    // its own parts and trail, and the tails' clears (every entry of the snake's ID in its
    // tail's cell) give the same cells in any order, as when a queued body is laid alone
    // before the flush. The heads are in the grid already.
    GroupByLength(b);
    Lane lanes[kLanes];
    Player* owners[kLanes];
    for (size_t g = 0; g < q.size();) {
        // A group shares one frame time (in a match every snake has the same). The first
        // snake is always taken, so a time that equals nothing (NaN) cannot stall the flush.
        const float dt = q[b.order[g]]->_pendingDt;
        int count = 0;
        while (count < kLanes && g < q.size() && (count == 0 || q[b.order[g]]->_pendingDt == dt)) {
            Player* p = q[b.order[g++]];
            owners[count] = p;
            lanes[count++] = MakeLane(*p, p->_poses.data(), p->_pendingCursor, p->_pendingPrev);
        }
        PlaceLanes(lanes, count, dt);
        for (int l = 0; l < count; ++l) owners[l]->FinishPlacement(lanes[l].cursor(), lanes[l].prev);
    }
    q.clear();
}
