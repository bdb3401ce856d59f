#pragma once
// The offer of an ad skin after every third match: a random skin of the ads family not won
// yet, won by watching a rewarded video (placement 4). Once all eight are won the offers stop.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/media/sprite.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class SkinManager;

class UnlockSnakeController : public engine::ComponentOf<UnlockSnakeController, engine::Behaviour> {
public:
    static inline UnlockSnakeController* instance = nullptr;
    static constexpr int kAdSkins = 8;
    static constexpr int kMatchesPerOffer = 3;
    static constexpr int kPlacement = 4;

    engine::GameObject* UnlockSnake = nullptr;  // the popup holding the offer and the reward
    engine::ui::Text* Countertext = nullptr;
    engine::GameObject* offerPopup = nullptr;
    engine::GameObject* rewardPopup = nullptr;
    engine::ui::Image* head = nullptr;
    engine::ui::Image* body1 = nullptr;
    engine::ui::Image* body2 = nullptr;
    engine::ui::Image* body3 = nullptr;
    engine::ui::Image* body4 = nullptr;
    engine::ui::Image* tail = nullptr;
    engine::ui::Image* jaw1 = nullptr;
    engine::ui::Image* jaw2 = nullptr;
    // Indexed by the ad skin number 1 to 8; entry 0 is never shown.
    std::vector<engine::SpriteRef> heads, bodies, tails, jaws;
    int _currentSkinId = 0;
    std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 8};

    // Where the preview sprites come from when the arrays are left empty: its ads family.
    const SkinManager* skins = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The end-of-match check: on the third finished match since the last offer, while not every
    // ad skin is won, shows the popup with an offer and starts the count again. False when no
    // offer is due.
    bool ShowOfferIfDue();

    void ShowOfferForAds();
    void ShowVideoAd();
    void UnlockAdsSkin();  // the reward of placement 4
    void ShowSkin();
    void ShowReward();
    std::vector<int> LoadArrayFromPrefs() const;
    void SaveArrayToPrefs(const std::vector<int>& array) const;
    void SentEventToAnalytics() const;
    void Close();  // the popups' close control

    static const char* EventName(int number);  // null outside 1 to 8
    static nlohmann::ordered_json Dump();

    void remapReferences(const engine::CloneMap& m) override;
};
