#pragma once
// The six rewarded placements and who pays them. The owner of a reward registers its grant
// while it lives (a scene object in Awake, cleared in OnDestroy); when a rewarded video has
// been watched, the advertising manager pays the placement through that grant.
//   1 adController.GetDoubleMass            4 UnlockSnakeController.UnlockAdsSkin
//   2 XpManager.CalculateXPlevel(true)      5 RouletteManager.AddGems
//   3 GUiManager.AfterEarnCoinWithVideo     6 GameManager.TournamentRevive
#include <functional>

class RewardedPlacements {
public:
    using Grant = std::function<void()>;
    static constexpr int kFirst = 1;
    static constexpr int kLast = 6;

    // The label reported to analytics ("ADS Double Mass" ...); null outside 1 to 6.
    static const char* Label(int placement);

    // A later owner replaces an earlier one; clearing only removes the owner given.
    static void SetOwner(int placement, const void* owner, Grant grant);
    static void ClearOwner(int placement, const void* owner);
    static bool HasOwner(int placement);
    // Runs the grant; false when the placement has no owner now (nothing is paid).
    static bool Pay(int placement);
};
