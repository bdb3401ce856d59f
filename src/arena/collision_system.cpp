// The collision grid and the food placement.
#include "arena/collision_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "arena/arena_links.h"
#include "arena/fast_math.h"
#include "arena/game_obj.h"
#include "arena/particle_manager.h"
#include "arena/player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

CollisionSystem* CollisionSystem::instance = nullptr;

namespace {
const char* const kEatSounds[] = {"eat_1", "eat_2", "eat_3", "eat_4"};

// The neighbourhood bits of the columns dx = lo..hi, and of the rows dy = lo..hi, for lo in
// {-1, 0} and hi in {0, 1}: a 3 by 3 range clamped, seen from its clamped centre.
uint32_t NearColumns(int lo, int hi) { return (lo < 0 ? 0x7u : 0u) | 0x38u | (hi > 0 ? 0x1c0u : 0u); }
uint32_t NearRows(int lo, int hi) { return (lo < 0 ? 0x49u : 0u) | 0x92u | (hi > 0 ? 0x124u : 0u); }
}  // namespace

CollisionSystem::CollisionSystem(const CollisionSystem& o)
    : engine::ComponentOf<CollisionSystem, engine::Behaviour>(o),
      _minSize(o._minSize),
      _maxSize(o._maxSize),
      _maxFoodCount(o._maxFoodCount),
      resolution(o.resolution),
      egg1(o.egg1),
      egg2(o.egg2),
      egg3(o.egg3),
      egg4(o.egg4),
      particlePlay(o.particlePlay) {}

CollisionSystem::~CollisionSystem() {
    if (instance == this) instance = nullptr;
}

void CollisionSystem::Start() { SpawnFood(); }

void CollisionSystem::remapReferences(const engine::CloneMap& m) {
    egg1 = m.map(egg1);
    egg2 = m.map(egg2);
    egg3 = m.map(egg3);
    egg4 = m.map(egg4);
}

int CollisionSystem::MaxCellIndex() { return arena_links::IsBattleRoyale() ? 149 : 99; }

// ---------------------------------------------------------------- cell lists

void CollisionSystem::BuildGrid() {
    int res = std::max(resolution, 1);
    _cells.clear();
    _cells.resize(size_t(res) * size_t(res));
    _top.assign(_cells.size(), Top{-1, kNoRun, 0, 0, 0});
    // Room for the cell lists of a whole match, so that play takes none from the heap: the
    // share of the arena's cells that hold runs of each size at once, with a margin (measured
    // in quick matches of 20 and 50 bots and in the battle royale).
    const size_t used = size_t(std::min(MaxCellIndex() + 1, res)) * size_t(std::min(MaxCellIndex() + 1, res));
    const struct {
        size_t bytes, perCells;
    } shares[] = {{32, 6}, {64, 10}, {128, 20}, {256, 400}, {512, 1000}};
    for (const auto& s : shares) engine::block_pool::reserve(s.bytes, used / s.perCells);
    for (size_t bytes = 1024; bytes <= 8192; bytes *= 2) engine::block_pool::reserve(bytes, 4);

    _seq = 0;
    _foodCount = _deadBodyCount = _liveEntries = 0;
}

void CollisionSystem::KeepRoomFor(size_t snakes) {
    // Cell lists of each size in use at once per snake, at the densest measured (200 bots in
    // the quick match's arena: crowded cells hold long runs), with a margin.
    const struct {
        size_t bytes, perSixteenSnakes;
    } rates[] = {{64, 192}, {128, 640}, {256, 144}, {512, 16}, {1024, 4}, {2048, 1}, {4096, 1}, {8192, 1}};
    for (const auto& r : rates) engine::block_pool::reserve(r.bytes, (snakes * r.perSixteenSnakes + 15) / 16);
}

int CollisionSystem::cellIndexForWrite(engine::Vec2 position) {
    const int M = MaxCellIndex();
    int m = std::min(M, resolution - 1);
    _maxSize = float(M);
    int i = std::clamp(int(position.x), 0, m);
    int j = std::clamp(int(position.y), 0, m);
    return i + resolution * j;
}

void CollisionSystem::appendStatic(int cell, float size, engine::GameObject* go, bool isDeadbody) {
    const engine::Vec3 at = go ? go->transform.position() : engine::Vec3{};
    _cells[size_t(cell)].statics.push_back(StaticEntry{at, size, isDeadbody, ++_seq, go});
    Top& top = _top[size_t(cell)];
    top.id = -1;
    top.sizeBits = kNoRun;
    if (!(top.near & kSelf)) markNear(size_t(cell), true);
    ++_liveEntries;
    if (isDeadbody)
        ++_deadBodyCount;
    else
        ++_foodCount;
}

int CollisionSystem::entryCount(int i, int j) const {
    const Cell* c = cellAt(i, j);
    if (!c) return 0;
    const Top& t = _top[size_t(i + resolution * j)];
    size_t n = c->statics.size();
    for (size_t r = 0; r < c->snakes.size(); ++r) n += runCount(*c, t, r);
    return int(n);
}

std::vector<ColInfo> CollisionSystem::cellEntries(int i, int j) const {
    std::vector<ColInfo> out;
    const Cell* cell = cellAt(i, j);
    if (!cell) return out;
    const Cell& c = *cell;
    const Top& t = _top[size_t(i + resolution * j)];
    size_t a = 0, b = 0;
    while (a < c.snakes.size() || b < c.statics.size()) {
        if (b >= c.statics.size() || (a < c.snakes.size() && c.snakes[a].seq < c.statics[b].seq)) {
            const uint32_t n = runCount(c, t, a);
            const SnakeEntry& e = c.snakes[a++];
            for (uint32_t k = 0; k < n; ++k) out.emplace_back(e.playerID, e.size, e.index);
        } else {
            const StaticEntry& e = c.statics[b++];
            out.emplace_back(e.size, e.go, e.isDeadbody);
        }
    }
    return out;
}

// ---------------------------------------------------------------- writes

void CollisionSystem::AddBodyPart(int playerID, float size, int partIndex, engine::Vec2 position) {
    if (_cells.empty()) return;
    const size_t cell = size_t(cellIndexForWrite(position));
    ++_seq;
    ++_liveEntries;
    // The same snake's entry on top, equal to this one: the run grows, in its Top only (a
    // run's stored count takes the overflow). Only runs of index 0 (what every caller gives)
    // are joined.
    const uint32_t sizeBits = std::bit_cast<uint32_t>(size);
    Top& top = _top[cell];
    if (top.id == playerID && top.sizeBits == sizeBits && sizeBits != kNoRun && playerID != -1 && partIndex == 0) {
        if (++top.extra == 0) _cells[cell].snakes.back().count += 0x10000u;
        return;
    }
    pushRun(cell, playerID, size, partIndex, sizeBits);
}

void CollisionSystem::pushRun(size_t cell, int playerID, float size, int partIndex, uint32_t sizeBits) {
    Top& top = _top[cell];
    Cell& c = _cells[cell];
    if (top.extra) {
        c.snakes.back().count += top.extra;
        top.extra = 0;
    }
    top.id = playerID;
    top.sizeBits = partIndex == 0 && size == size ? sizeBits : kNoRun;
    if (top.cleared == playerID) top.cleared = 0;
    c.snakes.push_back(SnakeEntry{playerID, size, partIndex, _seq, 1});
}

void CollisionSystem::markNear(size_t cell, bool holds) {
    static_assert(kSelf == 1u << NearBit(0, 0));
    const int i = int(cell % size_t(resolution)), j = int(cell / size_t(resolution));
    for (int y = std::max(j - 1, 0); y <= std::min(j + 1, resolution - 1); ++y)
        for (int x = std::max(i - 1, 0); x <= std::min(i + 1, resolution - 1); ++x) {
            uint16_t& near = _top[size_t(x + resolution * y)].near;
            const uint16_t bit = uint16_t(1u << NearBit(i - x, j - y));  // this cell, seen from (x, y)
            near = holds ? uint16_t(near | bit) : uint16_t(near & ~bit);
        }
}

void CollisionSystem::entriesRemoved(size_t cell) {
    Cell& c = _cells[cell];
    Top& top = _top[cell];
    if (c.snakes.empty()) decltype(c.snakes)().swap(c.snakes);
    if (c.statics.empty()) {
        decltype(c.statics)().swap(c.statics);
        if (top.near & kSelf) markNear(cell, false);
    }
    const bool snakeOnTop = !c.snakes.empty() && (c.statics.empty() || c.snakes.back().seq > c.statics.back().seq);
    if (!snakeOnTop) {
        top.id = -1;
        top.sizeBits = kNoRun;
        return;
    }
    const SnakeEntry& e = c.snakes.back();
    top.id = e.playerID;
    top.sizeBits = e.index == 0 && e.size == e.size ? std::bit_cast<uint32_t>(e.size) : kNoRun;
}

void CollisionSystem::removeSnakeEntries(size_t cell, int playerID) {
    // A tail stays in a cell for several frames: after the first removal there, the snake
    // has no entries left in it until its head comes back.
    if (_top[cell].cleared == playerID && playerID != 0) return;
    scanOutSnake(cell, playerID);
}

void CollisionSystem::scanOutSnake(size_t cell, int playerID) {
    Top& top = _top[cell];
    top.cleared = playerID;
    auto& v = _cells[cell].snakes;
    if (top.extra) {
        v.back().count += top.extra;
        top.extra = 0;
    }
    size_t w = 0;
    int removed = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (v[r].playerID == playerID)
            removed += int(v[r].count);
        else
            v[w++] = v[r];
    }
    if (!removed) return;
    v.resize(w);
    _liveEntries -= removed;
    entriesRemoved(cell);
}

void CollisionSystem::RemoveBodyPart(int playerID, engine::Vec2 position) {
    if (_cells.empty()) return;
    removeSnakeEntries(size_t(cellIndexForWrite(position)), playerID);
}

void CollisionSystem::ClearPlayer(int playerID) {
    for (size_t cell = 0; cell < _cells.size(); ++cell) removeSnakeEntries(cell, playerID);
}

void CollisionSystem::AddDeadBody(GameObj* part) {
    if (_cells.empty() || !part) return;
    appendStatic(cellIndexForWrite(part->Position().xy()), part->Scale(), part->gameObject(), true);
}

// ---------------------------------------------------------------- reads

int CollisionSystem::castCheck(int i, int j, int id) const {
    if (BorderCheck(i, j)) return 0;
    if (_cells.empty()) return -1;
    const int pid = _top[size_t(i + resolution * j)].id;  // -1: empty, or an eatable on top
    return pid == id ? -1 : pid;
}

ColResult CollisionSystem::rayHit(engine::Vec2 start, engine::Vec2 direction, int maxDistance, int casterID,
                                  float step) const {
    const engine::Vec2 dir = engine::normalized(direction);
    const engine::Vec2 delta = dir * step;
    const float max2 = float(maxDistance) * float(maxDistance);
    int steps = 0;
    engine::Vec2 probe = start;
    for (;;) {
        probe += delta;
        int res = castCheck(arena_math::RoundHalfEven(probe.x), arena_math::RoundHalfEven(probe.y), casterID);
        if (res != -1) return ColResult{res, steps, 0, 0};
        ++steps;
        // A zero direction would probe the same cell for ever: it is tested once.
        if (delta.x == 0 && delta.y == 0) break;
        if ((probe - start).sqrMagnitude() > max2) break;
    }
    return ColResult{-1, maxDistance, 0, 0};
}

ColResult CollisionSystem::rayCast(engine::Vec2 start, engine::Vec2 direction, int maxDistance, Player* caster,
                                   float step) {
    const ColResult hit = rayHit(start, direction, maxDistance, caster ? caster->playerID : 0, step);
    if (hit.playerID != -1 && caster) caster->PlayBoynuzAnimation();
    return hit;
}

ColResult CollisionSystem::RayCastForPlayers(engine::Vec2 start, engine::Vec2 direction, int maxDistance,
                                             Player* caster) {
    return rayCast(start, direction, maxDistance, caster, 0.5f);
}

ColResult CollisionSystem::RayCast(engine::Vec2 start, engine::Vec2 direction, int maxDistance, Player* caster) {
    return rayCast(start, direction, maxDistance, caster, 1.0f);
}

// ---------------------------------------------------------------- planned rays

namespace {
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

bool AnyLane(I4 m) {
    uint64_t h[2];
    __builtin_memcpy(h, &m, sizeof h);
    return (h[0] | h[1]) != 0;
}

// arena_math::RoundHalfEven in each lane, as a float. Beyond 2^22 in size (and for NaN) it
// differs from the exact rounding, but lands outside the grid as that does.
F4 RoundLanes(F4 v) {
    const F4 b = {12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f};
    return (v + b) - b;
}
}  // namespace

void CollisionSystem::planContactRays(const std::vector<Player*>& snakes) {
    const size_t n = snakes.size();
    _rayStride = (n + 3) & ~size_t(3);
    if (_rayCells.size() < size_t(kRayProbes) * _rayStride) _rayCells.resize(size_t(kRayProbes) * _rayStride);
    if (_rayProbes.size() < _rayStride) _rayProbes.resize(_rayStride);
    if (_rayStarts.size() < _rayStride) _rayStarts.resize(_rayStride);
    if (_raySnakes.size() < _rayStride) _raySnakes.resize(_rayStride);
    beginIDTable(n);
    // The start and the step of each ray, as RayCastForPlayers finds them; a lane without a
    // snake gets no probe.
    constexpr float step = 0.5f, max2 = 4.0f * 4.0f;
    for (size_t s = 0; s < _rayStride; ++s) {
        Player* S = s < n ? snakes[s] : nullptr;
        RayStart& r = _rayStarts[s];
        _raySnakes[s] = S;
        if (S) enterID(S);
        if (!S || !S->head) {
            r = RayStart{};
            continue;
        }
        const engine::Vec2 start = S->head->Position().xy();
        const engine::Vec2 delta = engine::normalized(S->direction().xy()) * step;
        r = RayStart{start.x, start.y, delta.x, delta.y, -1, S->playerID};
    }
    if (resolution > 4096) {  // beyond what the float cell indices below hold exactly
        std::fill(_rayProbes.begin(), _rayProbes.end(), kCastAlone);
        return;
    }
    // Cell indices are worked out in floats, exact below 2^24.
    const float res = float(resolution), last = float(resolution - 1);
    for (size_t g = 0; g < _rayStride; g += 4) {
        const RayStart* r = &_rayStarts[g];
        const F4 x0 = {r[0].x, r[1].x, r[2].x, r[3].x}, y0 = {r[0].y, r[1].y, r[2].y, r[3].y};
        const F4 ddx = {r[0].dx, r[1].dx, r[2].dx, r[3].dx}, ddy = {r[0].dy, r[1].dy, r[2].dy, r[3].dy};
        I4 active = {r[0].live, r[1].live, r[2].live, r[3].live};
        const I4 still = (ddx == 0.0f) & (ddy == 0.0f);  // a zero direction probes once
        F4 px = x0, py = y0;
        I4 probes = {};
        // Probe k's cell; whether it lies in the grid.
        auto probe = [&](int k) {
            px += ddx;
            py += ddy;
            const F4 ix = RoundLanes(px), iy = RoundLanes(py);
            const I4 in = (ix >= 0.0f) & (ix <= last) & (iy >= 0.0f) & (iy <= last);  // false for NaN
            const I4 cell = __builtin_convertvector((F4)((I4)(iy * res + ix) & in), I4) | ~in;
            __builtin_memcpy(&_rayCells[size_t(k) * _rayStride + g], &cell, sizeof cell);
            probes -= active;
            return in;
        };
        // The first kNear probes of a ray still going lie within 3.5 units of its start: they
        // are in the grid, where a step of half a unit moves a probe by it to within 2^-12, so
        // the distance test could not end the ray there.
        constexpr int kNear = 7;
        static_assert((kNear * step + 0.01f) * (kNear * step + 0.01f) < max2);
        int k = 0;
        for (; k < kNear && AnyLane(active); ++k) active &= probe(k) & ~still;
        for (; k < kRayProbes && AnyLane(active); ++k) {
            const I4 in = probe(k);
            const F4 ex = px - x0, ey = py - y0;
            active &= in & ~still & (ex * ex + ey * ey <= max2);
        }
        for (size_t l = 0; l < 4; ++l) _rayProbes[g + l] = active[l] ? kCastAlone : uint8_t(probes[l]);
    }
}

ColResult CollisionSystem::plannedRay(size_t snake, const Player& caster) const {
    const int casterID = _rayStarts[snake].id;
    const uint8_t probes = _rayProbes[snake];
    if (probes == kCastAlone) return rayHit(caster.head->Position().xy(), caster.direction().xy(), 4, casterID, 0.5f);
    const int32_t* cells = _rayCells.data() + snake;
    const Top* top = _cells.empty() ? nullptr : _top.data();
    for (int k = 0; k < probes; ++k) {
        const int32_t cell = cells[size_t(k) * _rayStride];
        // castCheck of the cell: the border reads 0, the caster's own entry -1.
        int pid = 0;
        if (cell >= 0) {
            pid = top ? top[cell].id : -1;
            if (pid == casterID) pid = -1;
        }
        if (pid != -1) return ColResult{pid, k, 0, 0};
    }
    return ColResult{-1, 4, 0, 0};
}

std::vector<ColResult> CollisionSystem::contactRays(const std::vector<Player*>& snakes) {
    planContactRays(snakes);
    std::vector<ColResult> out(snakes.size());
    for (size_t s = 0; s < snakes.size(); ++s)
        if (snakes[s] && snakes[s]->head)
            out[s] = plannedRay(s, *snakes[s]);
    return out;
}

// ---------------------------------------------------------------- the two passes

namespace {
size_t IDHash(int id, size_t mask) { return (uint32_t(id) * 2654435761u) & mask; }
}  // namespace

void CollisionSystem::beginIDTable(size_t snakes) {
    size_t want = 16;
    while (want < snakes * 2) want *= 2;
    if (_byID.size() < want || ++_idPass == 0) {
        _byID.assign(std::max(want, _byID.size()), IDSlot{0, 0, nullptr});
        _idPass = 1;
    }
}

void CollisionSystem::enterID(Player* p) {
    const int id = p->playerID;
    if (id <= 0) return;  // no snake is looked up by 0 or below
    const uint32_t pass = _idPass;
    const size_t mask = _byID.size() - 1;
    size_t k = IDHash(id, mask);
    while (_byID[k].pass == pass && _byID[k].id != id) k = (k + 1) & mask;
    // The first snake of a repeated ID wins, as a scan of the list would find it.
    if (_byID[k].pass != pass) _byID[k] = IDSlot{id, pass, p};
}

Player* CollisionSystem::snakeWithID(int id) const {
    if (id <= 0 || _byID.empty()) return nullptr;
    const size_t mask = _byID.size() - 1;
    for (size_t k = IDHash(id, mask);; k = (k + 1) & mask) {
        if (_byID[k].pass != _idPass) return nullptr;
        if (_byID[k].id == id) return _byID[k].snake->playerID == id ? _byID[k].snake : nullptr;
    }
}

void CollisionSystem::CheckPlayerCollisions(const std::vector<Player*>& snakes) {
    const size_t count = snakes.size();
    planContactRays(snakes);
    for (size_t si = 0; si < count; ++si) {
        if (!_rayStarts[si].live) continue;  // no snake, or no head
        // A cut can take a snake out of the list (the player's kill that ends a tournament
        // round): every snake still takes the turn its ray was planned for.
        Player* S = _raySnakes[si];
        const ColResult hit = plannedRay(si, *S);
        if (hit.playerID != -1) S->PlayBoynuzAnimation();
        if (hit.playerID <= 0) continue;  // nothing, or the border: no snake has these IDs
        Player* V = snakeWithID(hit.playerID);
        if (!V || V->isUsingGhostBooster) continue;
        const engine::Vec3 P = S->head->Position() + S->direction() / 5.0f;
        const float hs = S->head->Scale();
        // The parts behind the head keep their poses side by side in the snake, so the walk
        // reads those rather than each part's own object.
        const size_t parts = V->bodyParts.size();
        const PartPose* poses = V->bodyPoses();
        for (size_t k = 0; k < parts; ++k) {
            const PartPose& part = k == 0 ? V->bodyParts[0]->Pose() : poses[k];
            const float ps = part.scale;
            if (ps > hs) continue;
            const float reach = (ps + hs) / 2.0f;
            if ((P - part.position).sqrMagnitude() < reach * reach) {
                V->Loose(int(k), S->IsPlayer());
                break;
            }
        }
    }
}

void CollisionSystem::PlayersToStaticCollision(const std::vector<Player*>& snakes) {
    if (_cells.empty()) return;
    const int M = std::min(MaxCellIndex(), resolution - 1);
    _maxSize = float(MaxCellIndex());
    for (Player* S : snakes) {
        if (!S || !S->head) continue;
        const engine::Vec3 dir = S->direction().normalized();
        const engine::Vec3 P = S->head->Position() + dir / 5.0f;
        const int cx = int(P.x), cy = int(P.y);
        // The cells below lie within one of (cx, cy) clamped to [0, M], whose record tells which
        // of them hold eatables. Eating adds none, and a cell emptied here is not read again, so
        // the bits taken at the start serve the whole walk.
        const int ox = std::clamp(cx, 0, M), oy = std::clamp(cy, 0, M);
        uint32_t todo = _top[size_t(ox + resolution * oy)].near;
        if (!todo) continue;
        const int x0 = std::clamp(cx - 1, 0, M), x1 = std::clamp(cx + 1, 0, M);
        const int y0 = std::clamp(cy - 1, 0, M), y1 = std::clamp(cy + 1, 0, M);
        todo &= NearColumns(x0 - ox, x1 - ox) & NearRows(y0 - oy, y1 - oy);
        while (todo) {
            const int b = std::countr_zero(todo);
            todo &= todo - 1;
            const int x = ox + b / 3 - 1, y = oy + b % 3 - 1;
            const size_t cell = size_t(x + resolution * y);
            auto& items = _cells[cell].statics;
            bool ate = false;
            for (size_t k = 0; k < items.size();) {
                const StaticEntry e = items[k];
                const float s = e.size;
                const float h = S->head->Scale();
                if (h < s || !e.go) {
                    ++k;
                    continue;
                }
                const engine::Vec3 Q = e.position;
                const float reach = s / 2.0f + h / 3.0f;
                if (!((Q - P).sqrMagnitude() < reach * reach)) {
                    ++k;
                    continue;
                }
                // S eats it.
                const bool isPlayer = S->IsPlayer();
                S->PlayBoynuzAnimation();
                S->Earn(e.isDeadbody ? 4.0f : 3.0f);
                if (isPlayer) {
                    arena_links::AddEatableMass();
                    arena_links::Play(kEatSounds[engine::Random::game().range(0, 4)]);
                }
                if ((isPlayer || particlePlay) && ParticleManager::instance)
                    ParticleManager::instance->PlayParticle(Q);
                particlePlay = !particlePlay;
                e.go->SetActive(false);
                // Remove the entry and go on with the one that followed it.
                items.erase(items.begin() + std::ptrdiff_t(k));
                ate = true;
                --_liveEntries;
                if (e.isDeadbody)
                    --_deadBodyCount;
                else
                    --_foodCount;
            }
            if (ate) entriesRemoved(cell);
        }
    }
}

// ---------------------------------------------------------------- food

void CollisionSystem::SpawnFood() {
    int stock = 300;
    float extent = 100;
    if (arena_links::IsBattleRoyale()) {
        if (engine::World::exists())
            for (engine::GameObject* o : engine::World::get().findGameObjectsWithTag("Food"))
                if (o->activeInHierarchy()) engine::World::get().destroy(o);
        stock = 500;
        extent = 150;
    }
    _maxSize = extent;
    _minSize = 1;
    _maxFoodCount = stock;
    instance = this;
    BuildGrid();
    engine::Log::info(std::to_string(_cells.size()));
    engine::Random& rng = engine::Random::game();
    for (int n = 0; n < _maxFoodCount; ++n) {
        float x = rng.range(_minSize, _maxSize - 1);
        float y = rng.range(_minSize, _maxSize - 1);
        int r = rng.range(0, 4);
        engine::GameObject* tmpl = r == 0 ? egg1 : egg4;
        if (!tmpl) continue;
        AddFood(engine::World::get().instantiate(*tmpl, engine::Vec3(x, y, 0)));
    }
}

void CollisionSystem::AddFood(engine::GameObject* pellet) {
    if (_cells.empty() || !pellet) return;
    engine::Vec3 p = pellet->transform.position();
    int i = std::clamp(int(p.x), 0, resolution - 1), j = std::clamp(int(p.y), 0, resolution - 1);
    appendStatic(i + resolution * j, 0.5f, pellet, false);
}
