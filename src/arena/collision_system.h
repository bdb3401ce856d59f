#pragma once
// The uniform grid over the arena, the body-contact pass, the
// eating pass, the ray casts and the food placement.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/block_pool.h"
#include "engine/core/math.h"

class Player;
class GameObj;

// One entry of a cell list.
struct ColInfo {
    int playerID = -1;      // snake entry: the snake's ID; static entry: -1
    float size = 0;         // snake: head scale; static: 0.5 pellet or the part's scale
    int index = 0;          // snake entry: the part index given (always 0)
    bool isStatic = false;  // eatables
    bool isDeadbody = false;
    engine::GameObject* go = nullptr;  // static entry: the eatable's scene object

    ColInfo() = default;
    ColInfo(int playerID_, float size_, int index_) : playerID(playerID_), size(size_), index(index_) {}
    ColInfo(float size_, engine::GameObject* go_, bool isDeadbody_)
        : playerID(-1), size(size_), isStatic(true), isDeadbody(isDeadbody_), go(go_) {}
};

// Result of a ray cast: playerID (a snake ID, 0 the border, -1 nothing), distance (steps),
// size and index (always 0).
struct ColResult {
    int playerID = -1;
    int distance = 0;
    int size = 0;
    int index = 0;
};

class CollisionSystem : public engine::ComponentOf<CollisionSystem, engine::Behaviour> {
public:
    CollisionSystem() = default;
    CollisionSystem(const CollisionSystem& o);
    ~CollisionSystem() override;

    // ---- fields, in declaration order (settings the scene sets are marked)
    float _minSize = 1;
    float _maxSize = 100;
    int _maxFoodCount = 300;
    static CollisionSystem* instance;
    // `map`: the grid of resolution^2 cell lists, index i + resolution * j (see the cell
    // operations below; the lists are kept as linked runs in one entry pool).
    int resolution = 150;                // scene setting; at least 150
    engine::GameObject* egg1 = nullptr;  // scene settings: food templates (tag "Food")
    engine::GameObject* egg2 = nullptr;
    engine::GameObject* egg3 = nullptr;
    engine::GameObject* egg4 = nullptr;
    bool particlePlay = true;

    // ---- lifecycle: Start builds the grid and places the food (SpawnFood)
    void Start() override;
    void remapReferences(const engine::CloneMap& m) override;

    // ---- collision grid
    void AddBodyPart(int playerID, float size, int partIndex, engine::Vec2 position);
    void RemoveBodyPart(int playerID, engine::Vec2 position);
    void AddDeadBody(GameObj* part);
    void CheckPlayerCollisions(const std::vector<Player*>& snakes);
    void PlayersToStaticCollision(const std::vector<Player*>& snakes);
    ColResult RayCastForPlayers(engine::Vec2 start, engine::Vec2 direction, int maxDistance, Player* caster);
    ColResult RayCast(engine::Vec2 start, engine::Vec2 direction, int maxDistance, Player* caster);
    int castCheck(int i, int j, int id) const;
    void ClearPlayer(int playerID);
    bool BorderCheck(int i, int j) const;

    // ---- food
    void SpawnFood();

    // Enters a placed pellet (a static entry of size 0.5, not a dead body) in the cell
    // (trunc x, trunc y) of its object's position, as SpawnFood does for each pellet.
    void AddFood(engine::GameObject* pellet);

    // Builds an empty grid of resolution^2 cells (dropping every entry); SpawnFood calls it.
    void BuildGrid();
    // Room for the cell lists of a match of `snakes` snakes, beyond the arena's own share.
    static void KeepRoomFor(size_t snakes);

    // ---- inspection (tests, dumps)
    bool built() const { return !_cells.empty(); }
    int cellCount() const { return int(_cells.size()); }
    int entryCount(int i, int j) const;                    // entries in cell (i, j)
    std::vector<ColInfo> cellEntries(int i, int j) const;  // a copy, oldest first
    // Calls f(size, object, isDeadbody) for each eatable of the cell, oldest first; no copy.
    template <class F>
    void forEachEatable(int i, int j, F&& f) const {
        if (const Cell* c = cellAt(i, j))
            for (const StaticEntry& e : c->statics) f(e.size, e.go, e.isDeadbody);
    }
    int foodCount() const { return _foodCount; }          // food pellets in the grid
    int deadBodyCount() const { return _deadBodyCount; }  // dead-body entries in the grid
    int totalEntries() const { return _liveEntries; }
    // The rays the contact pass casts for these snakes as the grid stands, with no horn
    // animation and no cut (a default result for a missing snake).
    std::vector<ColResult> contactRays(const std::vector<Player*>& snakes);

    // M: 149 in battle royale, else 99.
    static int MaxCellIndex();

private:
    // A cell list is kept as two runs in insertion order, the snake entries and the
    // eatables, each entry stamped with a grid-wide sequence number: the order within each
    // kind is the cell list's order, and the latest entry of the cell (what castCheck reads)
    // is whichever run's last entry is newer. The eating pass walks only the eatables.
    // Equal snake entries written one after the other (a head lingering in the cell, no
    // eatable between them) are kept as one entry with a count: a snake's entries leave a
    // cell all at once, so they never need to be told apart.
    struct SnakeEntry {
        int32_t playerID;
        float size;
        int32_t index;
        uint32_t seq;    // of the first entry of the run (no eatable in the cell is newer than
                         // that and older than the run's last entry)
        uint32_t count;  // entries in the run, but for those its cell's Top holds
    };
    // An eatable keeps its object's position: the eating test reads it without a trip to the
    // scene object (an eatable never moves while it is in the grid).
    struct StaticEntry {
        engine::Vec3 position;
        float size;
        bool isDeadbody;
        uint32_t seq;
        engine::GameObject* go;
    };
    // An emptied run gives its storage back to the block pool, so the grid holds memory only
    // for the cells that have entries.
    struct Cell {
        std::vector<SnakeEntry, engine::BlockAllocator<SnakeEntry>> snakes;
        std::vector<StaticEntry, engine::BlockAllocator<StaticEntry>> statics;
    };
    const Cell* cellAt(int i, int j) const;        // null outside the grid or before it is built
    int cellIndexForWrite(engine::Vec2 position);  // sets _maxSize to M
    void appendStatic(int cell, float size, engine::GameObject* go, bool isDeadbody);
    // Refreshes the cell's summary after entries were taken out of it.
    void entriesRemoved(size_t cell);
    // Takes every entry of the snake out of the cell, keeping the order of the rest.
    void removeSnakeEntries(size_t cell, int playerID);
    // The rarer halves of a write and a removal, kept out of line so that the frequent ones
    // (a head staying in its cell, a tail in a cell it has cleared) stay short.
    __attribute__((noinline)) void pushRun(size_t cell, int playerID, float size, int partIndex, uint32_t sizeBits);
    __attribute__((noinline)) void scanOutSnake(size_t cell, int playerID);
    ColResult rayCast(engine::Vec2 start, engine::Vec2 direction, int maxDistance, Player* caster, float step);
    // What a ray meets; the horn animation is the caller's.
    ColResult rayHit(engine::Vec2 start, engine::Vec2 direction, int maxDistance, int casterID, float step) const;
    // The contact pass's ray casts in two halves. Where a ray's probes fall depends only on the
    // snake's head and direction, which the pass never changes: they are worked out for every
    // snake first, four at a time. The cells' tops are read as each snake's turn comes, so a
    // cut earlier in the pass is seen as before. The plan reads each snake once (its ID, head
    // and direction) and enters it in the ID table, so the pass's turns go back to a snake only
    // when its ray meets something.
    void planContactRays(const std::vector<Player*>& snakes);
    ColResult plannedRay(size_t snake, const Player& caster) const;
    // The first snake of the list with that ID, through a small hash table filled per pass.
    Player* snakeWithID(int id) const;
    void beginIDTable(size_t snakes);
    void enterID(Player* snake);

    std::vector<Cell> _cells;
    // Per cell, 16 bytes, read by the ray casts, the writes and the eating pass without
    // touching the cell lists: what castCheck sees on top (the latest entry's snake ID, -1 for
    // nothing or an eatable); with a snake entry on top, its size's bits (kNoRun when a write
    // cannot join it); the snake whose entries were last taken out of the cell and have not
    // come back since (0 for none), whose next removal there has nothing to do; the entries of
    // the cell's last snake run not yet counted in its stored count, so that a lingering head
    // touches only this record; which of the 3 by 3 cells around it (itself included) hold
    // eatables, the cell at offset (dx, dy) as bit NearBit(dx, dy), so that the bits taken in
    // rising order walk the cells column by column.
    struct Top {
        int32_t id;
        uint32_t sizeBits;
        int32_t cleared;
        uint16_t extra;
        uint16_t near;
    };
    static constexpr int NearBit(int dx, int dy) { return 3 * (dx + 1) + (dy + 1); }
    static constexpr uint16_t kSelf = 1u << 4;  // the cell itself: NearBit(0, 0)
    static_assert(sizeof(Top) == 16);
    static constexpr uint32_t kNoRun = 0x7fc00000u;  // a NaN: no size has it
    std::vector<Top> _top;
    // The cell has gained its first eatable (or lost its last): its bit in the cells around it.
    void markNear(size_t cell, bool holds);
    // The stored count of a cell's last snake run with the entries held in its Top.
    static uint32_t runCount(const Cell& c, const Top& t, size_t run) {
        return c.snakes[run].count + (run + 1 == c.snakes.size() ? t.extra : 0u);
    }
    // Open addressing on the ID, a power of two in size with at most half its slots taken; it
    // keeps its size between passes. A slot is taken in this pass when it carries the pass's
    // number, so a new pass needs no clearing.
    struct IDSlot {
        int id;
        uint32_t pass;
        Player* snake;
    };
    std::vector<IDSlot> _byID;
    uint32_t _idPass = 0;
    // The planned rays: probe k of snake s is cell _rayCells[k * _rayStride + s] (-1 the
    // border), of _rayProbes[s] probes; kCastAlone when they would not end within kRayProbes.
    static constexpr int kRayProbes = 12;
    static constexpr uint8_t kCastAlone = 0xff;
    std::vector<int32_t> _rayCells;
    std::vector<uint8_t> _rayProbes;
    struct RayStart {
        float x, y, dx, dy;
        int32_t live;  // -1 for a snake's ray, 0 for an empty lane
        int32_t id;    // the caster's
    };
    std::vector<RayStart> _rayStarts;
    std::vector<Player*> _raySnakes;  // the list as the plan found it
    size_t _rayStride = 0;
    uint32_t _seq = 0;
    int _foodCount = 0;
    int _deadBodyCount = 0;
    int _liveEntries = 0;
};

// Inline: the pilot's food search asks for every cell around its head.
inline bool CollisionSystem::BorderCheck(int i, int j) const {
    return i < 0 || j < 0 || i > resolution - 1 || j > resolution - 1;
}

inline const CollisionSystem::Cell* CollisionSystem::cellAt(int i, int j) const {
    if (BorderCheck(i, j) || _cells.empty()) return nullptr;
    return &_cells[size_t(i + resolution * j)];
}
