#pragma once
// The snake record shared by the player's snake (PlayerControl) and the
// bots (EnemyControl): body, growth, cutting, placement along the trail, the movement step,
// the dash, the boosters, the start-up immortality and the kill voice.
#include <memory>
#include <string>
#include <vector>

#include "arena/enemy_ai_state.h"
#include "arena/game_obj.h"
#include "arena/path_zelkara.h"
#include "engine/core/math.h"
#include "progression/skin_manager.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
class Animation;
namespace ui {
class Text;
}
}  // namespace engine

class Player {
public:
    static constexpr size_t kRoom = 64;  // parts a new snake has room for
    Player();
    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- fields, in declaration order
    bool isDead = false;
    bool isPause = false;
    engine::Transform* headTransform = nullptr;  // declared; unused
    engine::Vec2 Position{};                     // never written; the bot AI reads it as origin
    float ForwardAngle = 0;                      // head sprite angle (the driver applies it)
    float TargetForward = 0;
    engine::Vec2 MoveVector{};  // declared; unused
    std::string name;
    engine::SpriteRenderer* sprite = nullptr;  // declared; unused
    int score = 0;
    int maxScore = 0;
    engine::ui::Text* nameTxt = nullptr;
    float speedScale = 1;
    EnemyAIState aistate = EnemyAIState::ArkadanTakipEdiyor;
    engine::Vec3 _direction{1, 0, 0};
    engine::Vec3 tempDirection{1, 0, 0};
    BodyPart* head = nullptr;         // set with SetHead before MyStart
    std::vector<GameObj*> bodyParts;  // head first, tail last
    PathZelkara currentPath;
    float length = 0;
    engine::Color playerColor{};       // declared; nothing reads it
    std::shared_ptr<const Skin> skin;  // Kafa, Govde, Boynuz, Kuyruk (a copy)
    float bodySize = 1;
    engine::Vec3 previousPosition{};
    int playerID = 0;
    float attackMaxDurationTime = 1.4f;
    float attackTime = 0;
    bool isOnAttack = false;
    engine::Animation* boynuz1Anim = nullptr;
    engine::Animation* boynuz2Anim = nullptr;
    bool isUsingGhostBooster = false;
    bool isUsingDoubleGrowBooster = false;
    float timeForGhostBooster = 0;
    float timeForDoubleGrowBooster = 0;
    float maxTimeForBoosterGrowth = 30;
    float maxTimeForBoosterGhost = 20;
    bool isHurt = false;  // declared; unused
    bool isNearEndOfAttack = false;
    int _currentThrowLevel = 1;
    int _currentSpeedLevel = 1;
    int _gainUpgradeLevel = 1;

    // ---- the direction property
    engine::Vec3 direction() const { return _direction; }
    // tempDirection = v normalised (zero when at most 0.00001 long); _direction untouched.
    void setDirection(engine::Vec3 v);

    // ---- virtual operations, in slot order
    virtual int getHead();  // newest point of currentPath (0), -1 when empty
    virtual void MyUpdate() {}
    virtual bool IsPlayer() const { return false; }
    virtual void EarnExp(float earnedValue) { (void)earnedValue; }
    virtual void MyStart() {}
    virtual void StartFireJoystick();  // the dash
    virtual void EndFireJoystick();

    // Builds the snake. The creator has made the head (SetHead) and called
    // MyStart() first. Subclasses that override MyStart() need `using Player::MyStart;`.
    void MyStart(engine::Vec3 startPosition, float startLength);

    // The head: a BodyPart owned by this snake, bound to the head scene object's sprite
    // renderer and transform, at the object's position. Returns it (also stored in head).
    BodyPart* SetHead(engine::GameObject* headObject);

    // ---- body and movement
    void addBodyPart();
    void removeBodyPart(int index);
    void ReSizeBodyParts();
    void ReSortSpriteLayerOrder();
    void Earn(float value);
    void Loose(int eatenPartIndex, bool isMyPlayer);
    void setPlayerDirection(engine::Vec3 dir);
    void RepositionBodyParts();
    // The movement step's RepositionBodyParts. While a batch is open it moves the head (and
    // enters it into the grid) at once, and the body is laid by FlushBodyPlacement.
    void MoveBody();
    static float mod(float a, float b) { return GameObj::mod(a, b); }

    // The movement step in pieces, for the controllers' MyUpdate:
    //   setPlayerDirection(input); SteerHeading(); RepositionBodyParts(); AdvanceHead(f);
    //   ClampHead(); RecordHead(); TurnHeadSprite(turnRate).
    void SteerHeading();                  // step 2
    // Steps 1 (in a batch) and 4 move the head's record only; step 5 writes its scene object.
    void AdvanceHead(float speedFactor);  // step 4: _direction * bodySize * 0.01 * speedScale * f
    void ClampHead();                     // step 5: [0, 40] in a boss battle, else [0, maxSizeBR]
    void RecordHead();                    // step 6: previousPosition, trail point
    void TurnHeadSprite(float turnRate);  // step 7
    // Steps 1 to 6 in order.
    void MovementStep(engine::Vec3 input, float speedFactor);

    // ---- batched body placement
    // The match driver opens a batch before its loop over the snakes' MyUpdate and flushes it
    // after: the bodies of all snakes that moved are then laid several at a time, which
    // overlaps their serial chains of arithmetic, with the same operations in the same order
    // per snake as RepositionBodyParts. Until the flush a queued snake's body, trail and tail
    // cell are as before its step; only its own movement step runs in between, and that
    // touches the head alone.
    static void BeginBodyBatch();
    static void FlushBodyPlacement();
    bool placementPending() const { return _placementPending; }
    // Lays this snake's queued body now, alone (nothing when none is queued). Whatever
    // changes or reads a queued body first calls it.
    void PlaceQueuedBody();

    // ---- actions
    void CommonUpdate();
    void PlayBoynuzAnimation();
    void UseGhostBooster();
    void UseDoubleGrowBooster();
    void StartImmortal();
    void GhostTexture();
    void PlayVoice();

    // ---- the scene objects of the parts
    // The body placement and the sizing change only the parts' records; this writes their
    // positions, angles and scales into the scene objects (the head's are written at once).
    // Every drawing does it for all snakes first, so runs that draw nothing never do.
    void WriteSceneObjects();
    static void WriteAllSceneObjects();

    // ---- helpers
    int partCount() const { return int(bodyParts.size()); }
    // Part i's position, scale and angle for 1 <= i < partCount(), side by side. Slot 0 is
    // stale: the head keeps its own values (read bodyParts[0]). For loops over many parts.
    const PartPose* bodyPoses() const { return _poses.data(); }
    // The part records, part rooms and trail rings made so far (all kept for later snakes,
    // never freed): what a steady match leaves unchanged.
    struct BodyRoomCounts {
        size_t records, rooms, rings;
    };
    static BodyRoomCounts BodyRoomsMade();
    // The colour of every part while ghost is on.
    static constexpr engine::Color kGhostColor{1, 1, 1, 0.35f};
    // The kill-voice line for a kill count (1..9 -> "kill_n"; 10+ draws kill_8 / kill_9).
    static const char* KillVoiceName(int killCount);

private:
    BodyPart* NewPart(engine::GameObject* obj, engine::Vec3 position);
    void ReleasePart(GameObj* part);
    void SetPartSprite(GameObj* part, int which);  // 0 Kafa, 1 Govde, 2 Boynuz, 3 Kuyruk
    void ShowScore();
    void WritePartObject(GameObj* part);
    void PlaceBodyNow();  // RepositionBodyParts without writing the head's scene object
    int MoveHeadForPlacement(float dt);                   // step 1 of the placement: returns the cursor
    void FinishPlacement(int cursor, engine::Vec3 tail);  // step 3
    void Unqueue();

    // The parts' positions, scales and angles, by part index, next to each other for the
    // placement: part i >= 1 keeps them in _poses[i], while part 0 (the head, which every pass
    // reads) keeps its own and leaves slot 0 unused. As long as bodyParts. Both have room for
    // the same number of parts (kRoom at least); a snake that runs out of room moves into a
    // spare room at least twice as large, which moves the parts' slots.
    std::vector<PartPose> _poses;
    size_t RoomCapacity() const;
    void AppendPart(GameObj* part);
    void MoveToLargerRoom();
    void DetachParts(size_t from);  // parts from `from` on keep their own values again; the arrays end there

    BodyPart* _ownHead = nullptr;  // the head record SetHead took
    bool _objectsStale = false;    // records moved since WriteSceneObjects
    size_t _listIndex = 0;         // in the list of all snakes
    // A queued placement: the head's position after its base move, the cursor then, the
    // frame time, and the trail point that the step's RecordHead holds back until the flush.
    bool _placementPending = false;
    bool _pointPending = false;
    int _pendingCursor = 0;
    float _pendingDt = 0;
    engine::Vec3 _pendingPrev{};
    engine::Vec3 _pendingPoint{};
    size_t _pendingIndex = 0;  // in the queue
    // The steering target's last input and result (they repeat while a heading is held).
    arena_math::LastResult<engine::Vec3, engine::Vec3> _lastSteer;
};
