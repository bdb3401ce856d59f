#pragma once
// Chooses which land is shown under the arena. A land is a group of ground tiles covering
// the arena with a border in the land's edge colour around it.
#include <vector>

#include "engine/core/behaviour.h"

class TerrainManager : public engine::ComponentOf<TerrainManager, engine::Behaviour> {
public:
    // Classic lands by index: 0 Fields, 1 Desert, 2 Snow Forest, 3 Wasteland, 4 Rocks, 5 Ice.
    // When the scene leaves them empty, the lands are built as children of this object
    // the first time each is shown.
    std::vector<engine::GameObject*> classicLands;
    std::vector<engine::GameObject*> bossLands;  // [0]: the boss arena
    std::vector<engine::GameObject*> brLands;    // [0]: the battle-royale arena

    static constexpr int kSortingOrder = -1000;  // below everything

    void Awake() override;
    void Start() override;
    void remapReferences(const engine::CloneMap& map) override;

    void SetTerrain();

    // Index of the shown classic land, -1 when none is shown.
    int ShownClassicLand() const;

    // A land object: tiles over 0..size on both axes, the edge border and the outside.
    static engine::GameObject* BuildLand(int land, engine::Transform* parent);  // classic 0..5
    static engine::GameObject* BuildBossLand(engine::Transform* parent);        // 0..40
    static engine::GameObject* BuildBattleRoyaleLand(engine::Transform* parent);  // 0..150

private:
    void ShowOnlyClassic(int index);
    void HideAll();
    void Show(std::vector<engine::GameObject*>& list, int index);

    bool _buildMissing = false;
};
