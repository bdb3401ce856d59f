// Snake body and movement.
#include "arena/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arena/arena_links.h"
#include "arena/collision_system.h"
#include "arena/fast_math.h"
#include "arena/particle_manager.h"
#include "arena/pool_manager.h"
#include "arena/spare_rooms.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/sprite_renderer.h"
#include "progression/params.h"

namespace {
constexpr int kKafa = 0, kGovde = 1, kBoynuz = 2, kKuyruk = 3;

// Every snake that exists, for the writing of scene objects before a drawing.
std::vector<Player*>& AllSnakes() {
    static std::vector<Player*> all;
    return all;
}

// A snake's part list and part arrays, with room for as many parts in each.
struct Room {
    std::vector<GameObj*> parts;
    std::vector<PartPose> poses;
};
Room MakeRoom(size_t capacity) {
    Room room;
    room.parts.reserve(capacity);
    room.poses.reserve(capacity);
    return room;
}

// What snakes leave behind for the next: their part records (taken from blocks and never
// freed) and their rooms, with the ladder of larger rooms that growing snakes move into.
struct Leftovers {
    static constexpr size_t kBlock = 256;
    std::vector<std::unique_ptr<BodyPart[]>> blocks;
    std::vector<BodyPart*> records;  // the free ones, with room for every record made
    size_t made = 0;
    SpareRooms<Room> rooms{Player::kRoom};
    // Every part but a head holds one of the body-part pool's objects, so the records in use
    // stay below the pool's objects plus a head per snake: once that many could be in use, make
    // them, and a quarter more. A snake that is made counts the pool's size at the start; a
    // record that runs out counts the objects the pool has made since.
    void keepRecords(bool sinceStart) {
        const poolManager* pool = poolManager::instance;
        const size_t objects = !pool ? 0 : sinceStart ? pool->bodyParts.size() : size_t(std::max(pool->bodyPartPoolSize, 0));
        const size_t bound = AllSnakes().size() + objects;
        if (made < bound) addRecords(bound + bound / 4 - made);
    }
    BodyPart* takeRecord() {
        if (records.empty()) keepRecords(true);
        if (records.empty()) addRecords(kBlock);  // parts without pooled objects (tests)
        BodyPart* r = records.back();
        records.pop_back();
        *r = BodyPart();
        return r;
    }
    void addRecords(size_t n) {
        blocks.push_back(std::make_unique<BodyPart[]>(n));
        made += n;
        records.reserve(made);
        for (size_t i = n; i-- > 0;) records.push_back(&blocks.back()[i]);
    }
};

Leftovers& Left() {
    static Leftovers& left = *new Leftovers;  // outlives every snake, static ones included
    return left;
}

}  // namespace

Player::Player() {
    // A new snake takes the smallest room; the larger ones stay for snakes that grow.
    auto& rooms = Left().rooms;
    Room room;
    if (!rooms.take(kRoom, room, 0)) {
        rooms.made(kRoom);
        room = MakeRoom(kRoom);
    }
    bodyParts = std::move(room.parts);
    _poses = std::move(room.poses);
    auto& all = AllSnakes();
    if (all.empty()) engine::World::addDrawHook(&Player::WriteAllSceneObjects);
    _listIndex = all.size();
    all.push_back(this);
    // The snakes of a match are made when it starts (a dead bot's successor is made in its
    // place): the larger rooms that some of them may grow into during play, and the records
    // of their parts, are taken now.
    for (int c = 1; c <= 2; ++c) rooms.keep(c, rooms.LadderCount(all.size(), c), MakeRoom);
    PathZelkara::KeepSpareRings(all.size());
    Left().keepRecords(false);
}

Player::~Player() {
    if (_placementPending) Unqueue();
    Leftovers& left = Left();
    DetachParts(0);
    for (GameObj* part : bodyParts)
        if (part != head && part != _ownHead) left.records.push_back(static_cast<BodyPart*>(part));
    if (_ownHead) left.records.push_back(_ownHead);  // a head set from outside is not ours
    bodyParts.clear();
    const size_t room = RoomCapacity();
    left.rooms.give({std::move(bodyParts), std::move(_poses)}, room);
    auto& all = AllSnakes();
    all[_listIndex] = all.back();
    all[_listIndex]->_listIndex = _listIndex;
    all.pop_back();
}

Player::BodyRoomCounts Player::BodyRoomsMade() {
    return {Left().made, Left().rooms.madeCount(), PathZelkara::RingsMade()};
}

void Player::WriteAllSceneObjects() {
    for (Player* p : AllSnakes()) p->WriteSceneObjects();
}

void Player::WritePartObject(GameObj* part) {
    if (!part->Transform || part == head) return;
    part->SetPosition(part->Position());
    part->Transform->setLocalRotation(part->ForwardAngle());
    const float s = part->Scale();
    part->Transform->setLocalScale({s, s, s});
}

void Player::WriteSceneObjects() {
    PlaceQueuedBody();
    if (!_objectsStale) return;
    _objectsStale = false;
    for (GameObj* part : bodyParts) WritePartObject(part);
}

size_t Player::RoomCapacity() const { return std::min(bodyParts.capacity(), _poses.capacity()); }

void Player::AppendPart(GameObj* part) {
    const size_t i = bodyParts.size();
    if (i == RoomCapacity()) MoveToLargerRoom();
    bodyParts.push_back(part);
    _poses.push_back(part->Pose());
    if (i > 0) part->keepPoseIn(&_poses[i]);
}

void Player::MoveToLargerRoom() {
    auto& rooms = Left().rooms;
    const size_t old = RoomCapacity();
    const size_t need = rooms.capacityOf(rooms.classFor(std::max(kRoom, 2 * old)));
    Room room;
    if (!rooms.take(need, room)) {  // longer than any room kept
        rooms.made(need);
        room = MakeRoom(need);
    }
    room.parts.assign(bodyParts.begin(), bodyParts.end());
    room.poses.assign(_poses.begin(), _poses.end());
    bodyParts.swap(room.parts);
    _poses.swap(room.poses);
    for (size_t k = 1; k < bodyParts.size(); ++k) bodyParts[k]->keepPoseIn(&_poses[k]);
    room.parts.clear();
    room.poses.clear();
    rooms.give(std::move(room), old);
}

void Player::DetachParts(size_t from) {
    for (size_t k = std::max<size_t>(from, 1); k < bodyParts.size(); ++k) bodyParts[k]->keepPoseHere();
    _poses.resize(std::min(from, _poses.size()));
}

void Player::setDirection(engine::Vec3 v) { tempDirection = v.normalized(); }

int Player::getHead() { return currentPath.empty() ? -1 : 0; }

BodyPart* Player::NewPart(engine::GameObject* obj, engine::Vec3 position) {
    BodyPart* part = Left().takeRecord();
    if (obj) {
        part->Sprite = obj->GetComponent<engine::SpriteRenderer>();
        part->Transform = &obj->transform;
    }
    part->SetPosition(position);
    return part;
}

void Player::ReleasePart(GameObj* part) {
    // A lost part's record is free at once for any snake (the grid keeps what it needs of
    // it). The head leaves only at death, after which the snake adds nothing, and its record
    // keeps the last head position for the passes until the snake is destroyed.
    if (part != head && part != _ownHead) Left().records.push_back(static_cast<BodyPart*>(part));
}

BodyPart* Player::SetHead(engine::GameObject* headObject) {
    if (_ownHead && std::find(bodyParts.begin(), bodyParts.end(), _ownHead) == bodyParts.end())
        Left().records.push_back(_ownHead);  // a head set again before MyStart
    head = _ownHead = NewPart(headObject, headObject ? headObject->transform.position() : engine::Vec3{});
    return head;
}

void Player::SetPartSprite(GameObj* part, int which) {
    if (part && part->Sprite) part->Sprite->sprite = arena_links::SkinSprite(skin.get(), which);
}

void Player::MyStart(engine::Vec3 startPosition, float startLength) {
    // Heading: a random point inside the unit circle (not normalised).
    engine::Vec2 c = engine::Random::game().insideUnitCircle();
    _direction = tempDirection = engine::Vec3(c.x, c.y, 0);
    // Upgrade levels.
    _currentThrowLevel = arena_links::UpgradeLevel(2);
    _currentSpeedLevel = arena_links::UpgradeLevel(3);
    _gainUpgradeLevel = arena_links::UpgradeLevel(4);
    // Skin; the player's snake starts immortal for 4 seconds.
    bool isPlayer = IsPlayer();
    if (isPlayer) {
        skin = arena_links::SelectedSkin();
        timeForGhostBooster = 4;
        isUsingGhostBooster = true;
    } else {
        skin = arena_links::RandomSkin();
    }
    // The head and its horns.
    if (head) {
        head->SetPosition(startPosition);
        SetPartSprite(head, kKafa);
        if (engine::GameObject* go = head->gameObject()) {
            engine::Transform& t = go->transform;
            if (t.childCount() > 0) boynuz1Anim = t.getChild(0)->gameObject()->GetComponent<engine::Animation>();
            if (t.childCount() > 1) boynuz2Anim = t.getChild(1)->gameObject()->GetComponent<engine::Animation>();
            for (engine::Animation* a : {boynuz1Anim, boynuz2Anim})
                if (a)
                    if (engine::SpriteRenderer* sr = a->spriteRenderer())
                        sr->sprite = arena_links::SkinSprite(skin.get(), kBoynuz);
        }
        head->partIndex = 0;
        AppendPart(head);
    }
    length = startLength;
    if (!isPlayer && arena_links::IsBattleRoyale()) length += 30;
    int n = length <= 0 ? 10 : int(length / 10);
    if (!isPlayer) score = int(length);
    // The initial parts, stacked on the start position.
    for (int i = 1; i <= n; ++i) {
        engine::GameObject* obj = poolManager::instance ? poolManager::instance->SpawnBodyPart(startPosition) : nullptr;
        engine::Vec3 at = obj ? obj->transform.position() : startPosition;
        BodyPart* part = NewPart(obj, at);
        SetPartSprite(part, i == n ? kKuyruk : kGovde);
        // A pooled object may come back translucent: a ghost snake's lost part, since eaten.
        if (part->Sprite) part->Sprite->color = engine::Color::white();
        part->partIndex = i;
        AppendPart(part);
        currentPath.addPointToHead(at);
        if (!isPlayer && obj) obj->tag = "Enemy";
    }
    ReSortSpriteLayerOrder();
    ReSizeBodyParts();
}

void Player::addBodyPart() {
    PlaceQueuedBody();
    const engine::Vec3 off{-500, -500, 0};
    engine::GameObject* obj = poolManager::instance ? poolManager::instance->SpawnBodyPart(off) : nullptr;
    BodyPart* part = NewPart(obj, off);
    SetPartSprite(part, bodyParts.size() < 6 ? kGovde : kKuyruk);
    if (part->Sprite) {
        part->Sprite->color = isUsingGhostBooster ? kGhostColor : engine::Color::white();
        if (!bodyParts.empty() && bodyParts.back()->Sprite)
            part->Sprite->sortingOrder = bodyParts.back()->Sprite->sortingOrder - 1;
    }
    AppendPart(part);
    if (bodyParts.size() > 2) SetPartSprite(bodyParts[bodyParts.size() - 2], kGovde);
}

void Player::removeBodyPart(int index) {
    PlaceQueuedBody();
    if (index < 0 || index >= int(bodyParts.size())) return;
    GameObj* part = bodyParts[size_t(index)];
    // It takes its values along; the parts behind it move up a slot (and one that becomes
    // the head keeps its own values).
    if (index > 0) part->keepPoseHere();
    else if (bodyParts.size() > 1) bodyParts[1]->keepPoseHere();
    _poses.erase(_poses.begin() + index);
    bodyParts.erase(bodyParts.begin() + index);
    for (size_t k = std::max<size_t>(size_t(index), 1); k < bodyParts.size(); ++k) bodyParts[k]->keepPoseIn(&_poses[k]);
    WritePartObject(part);
    part->isLive = false;
    if (CollisionSystem::instance) CollisionSystem::instance->AddDeadBody(part);
    ReleasePart(part);
}

void Player::ReSizeBodyParts() {
    PlaceQueuedBody();
    if (IsPlayer()) arena_links::SetCameraSize((bodySize - 1) * 2 + 9);
    float e = bodySize < 1.5f ? 0.95f : bodySize < 2.0f ? 0.9f : bodySize < 2.5f ? 0.8f : 0.6f;
    int n = int(bodyParts.size());
    if (n == 0) return;
    float step = (bodySize - e) / float(n);
    bodyParts[0]->SetScale(bodySize);
    for (int i = 1; i < n; ++i) _poses[size_t(i)].scale = bodySize - step * float(i);
    _objectsStale = true;
}

void Player::ReSortSpriteLayerOrder() {
    int n = int(bodyParts.size());
    int base = IsPlayer() ? 99 : 4;
    for (int i = 0; i < n; ++i)
        if (engine::SpriteRenderer* sr = bodyParts[size_t(i)]->Sprite) sr->sortingOrder = n + base - i;
}

void Player::ShowScore() { arena_links::ShowScore(score); }

void Player::Earn(float value) {
    bool isPlayer = IsPlayer();
    float g;
    if (isPlayer) {
        float m = std::clamp(2.0f - bodySize, 0.4f, 1.0f);
        int q = _gainUpgradeLevel / 4;
        g = m * value + float(q);
    } else {
        g = 1.5f * value;
    }
    length += g;
    if (isUsingDoubleGrowBooster) length += 3;
    if (length / 10 > float(bodyParts.size())) {
        bodySize = length / 800 + 1;
        addBodyPart();
        ReSizeBodyParts();
    }
    score = int(length);
    if (isPlayer) {
        arena_links::VibroLight();
        ShowScore();
        if (score > maxScore) {
            maxScore = score;
            arena_links::ShowMaxScore(maxScore);
        }
    }
}

void Player::Loose(int eatenPartIndex, bool isMyPlayer) {
    arena_links::NormalSpeed();
    PlaceQueuedBody();
    int n = int(bodyParts.size());
    if (eatenPartIndex < 0 || eatenPartIndex >= n) return;
    length = std::max(10.0f * float(eatenPartIndex) - 10.0f, 0.0f);
    bodySize = length / 800 + 1;
    // The lost parts become dead bodies, from the cut towards the tail.
    DetachParts(size_t(eatenPartIndex));
    for (int k = eatenPartIndex; k < n; ++k) {
        GameObj* part = bodyParts[size_t(k)];
        WritePartObject(part);
        part->isLive = false;
        if (CollisionSystem::instance) CollisionSystem::instance->AddDeadBody(part);
        ReleasePart(part);
    }
    bodyParts.resize(size_t(eatenPartIndex));
    if (eatenPartIndex <= 3) {
        isDead = true;
        if (isMyPlayer) {
            arena_links::VibroMedium();
            arena_links::AddKill();
            PlayVoice();
            arena_links::ShowSkull();
            if (ParticleManager::instance && head) ParticleManager::instance->PlayParticleKill(head->Position());
        } else if (arena_links::IsBattleRoyale() && !IsPlayer()) {
            arena_links::LeftPlayerBRCount();
        }
        // Remove part 0 until none is left (in one sweep: the same order, head first).
        DetachParts(0);
        for (GameObj* part : bodyParts) {
            WritePartObject(part);
            part->isLive = false;
            if (CollisionSystem::instance) CollisionSystem::instance->AddDeadBody(part);
            ReleasePart(part);
        }
        bodyParts.clear();
    } else if (eatenPartIndex >= 6) {
        SetPartSprite(bodyParts.back(), kKuyruk);
    }
    ReSizeBodyParts();
    score = int(length);
    if (IsPlayer()) ShowScore();
}

void Player::setPlayerDirection(engine::Vec3 dir) {
    tempDirection = _lastSteer(dir, [](engine::Vec3 v) { return v.normalized().normalized(); });
}

void Player::SteerHeading() {
    _direction = (_direction + tempDirection * engine::Time::deltaTime() * 10.0f).normalized();
}

void Player::AdvanceHead(float speedFactor) {
    // The advance is per frame, not per second; a paused frame (time scale 0) has none.
    if (!head || engine::Time::deltaTime() <= 0) return;
    head->SetPositionRecord(head->Position() + _direction * bodySize * 0.01f * speedScale * speedFactor);
}

void Player::ClampHead() {
    if (!head) return;
    float bound = Params::isBossBattle ? 40.0f : float(Params::maxSizeBR);
    engine::Vec3 p = head->Position();
    p.x = std::clamp(p.x, 0.0f, bound);
    p.y = std::clamp(p.y, 0.0f, bound);
    p.z = 0;
    head->SetPosition(p);
}

void Player::RecordHead() {
    if (!head) return;
    previousPosition = head->Position();
    if (_placementPending && !_pointPending) {
        _pendingPoint = head->Position();  // the trail takes it after the placement
        _pointPending = true;
        return;
    }
    PlaceQueuedBody();
    currentPath.addPointToHead(head->Position());
}

void Player::TurnHeadSprite(float turnRate) {
    bool changed;
    ForwardAngle = GameObj::TurnTowards(ForwardAngle, TargetForward, turnRate * engine::Time::deltaTime(), changed);
}

void Player::MovementStep(engine::Vec3 input, float speedFactor) {
    setPlayerDirection(input);
    SteerHeading();
    MoveBody();
    AdvanceHead(speedFactor);
    ClampHead();
    RecordHead();
}
