#pragma once
// The screens' controller: main menu, in-match display and the menu labels.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine::ui {
class Text;
class Image;
class Button;
class Toggle;
}  // namespace engine::ui
namespace engine {
class ParticleSystem;
}

class StoreReviewPrompt;
class Skin;

class GUiManager : public engine::ComponentOf<GUiManager, engine::Behaviour> {
public:
    // ---- panels
    engine::GameObject* mainMenuPanel = nullptr;
    engine::GameObject* InGameMenuPanel = nullptr;
    engine::GameObject* coinInterface = nullptr;
    engine::GameObject* videoButton = nullptr;  // the free-coins advertisement control
    // ---- popups
    engine::GameObject* earndCoinPopUp = nullptr;
    // ---- score labels
    engine::ui::Text* scoreInGameTxt = nullptr;
    engine::ui::Text* maxScoreInGameTxt = nullptr;
    engine::ui::Text* higheScoreEndGameTxt = nullptr;
    engine::ui::Text* yourScore = nullptr;
    engine::ui::Text* coinCountTxt = nullptr;
    // ---- boosters in the HUD and the menu
    engine::ui::Text* ghostBoosterCountTxtInGame = nullptr;
    engine::ui::Text* growBoosterCountTxtInGame = nullptr;
    engine::ui::Text* ghostBoosterCountTxtInMain = nullptr;
    engine::ui::Text* growBoosterCountTxtInMain = nullptr;
    engine::ui::Image* ghostBoosterTimeImage = nullptr;
    engine::ui::Image* growBoosterTimeImage = nullptr;
    engine::ui::Text* ghostBoosterCountTxtInPopUp = nullptr;
    engine::ui::Text* growBoosterCountTxtInpoUp = nullptr;
    engine::GameObject* ghostBuyBtn = nullptr;
    engine::GameObject* growBuyBtn = nullptr;
    // ---- popups
    engine::GameObject* battleRoyalePopup = nullptr;
    // ---- end-of-match popups
    engine::GameObject* statisticsPopUp = nullptr;
    engine::GameObject* doubleXpPopup = nullptr;
    engine::GameObject* popUpxpLevelReached = nullptr;
    engine::GameObject* statisticsContinueBtn = nullptr;  // shown when no experience is due
    // ---- statistics
    engine::ui::Text* eatenMass = nullptr;
    engine::ui::Text* eatenEnemy = nullptr;
    engine::ui::Text* survivalTime = nullptr;
    // ---- double experience
    engine::ui::Text* earnedXPTxtOnDoublePopup = nullptr;
    engine::ui::Text* yesDoubleXpTxt = nullptr;
    engine::ui::Text* noDoubleXpTxt = nullptr;
    // ---- experience display
    engine::ui::Text* currentInterXpText = nullptr;
    engine::ui::Text* nextXpLevelText = nullptr;
    engine::ui::Text* currentXpLevelText = nullptr;
    engine::ui::Image* currentInterXpProgresImage = nullptr;
    // ---- level reached
    engine::GameObject* xpLevelStarImage = nullptr;
    engine::GameObject* nextSkinGos = nullptr;
    engine::GameObject* closeBtnLevelReached = nullptr;
    engine::ui::Image* earnedSkinImage = nullptr;
    engine::ui::Image* newxtXpSkinImage = nullptr;
    engine::ui::Text* reachedXpLevelText = nullptr;
    engine::ui::Text* rewordForNewXpLevelText = nullptr;
    engine::ui::Text* nextXPSkinText = nullptr;
    std::vector<engine::ui::Image*> newSkinProgresImages;
    engine::Color newSkinProgresActiveColor = engine::Color::white();
    engine::Color newSkinProgresPassiveColor = engine::Color(1, 1, 1, 0.25f);
    engine::ParticleSystem* coinParticleNewXpLevel = nullptr;
    engine::GameObject* roulettePopup = nullptr;
    engine::GameObject* UnlockSnake = nullptr;  // the skin-for-videos offer
    engine::GameObject* locationProgressPopup = nullptr;
    // ---- mode gating
    engine::ui::Button* tournamentBtn = nullptr;
    engine::ui::Button* brBtn = nullptr;
    engine::GameObject* unlockLabel = nullptr;
    engine::GameObject* unlockBRLabel = nullptr;
    // ---- other
    std::vector<engine::GameObject*> objToHide;  // hidden until the first match is finished
    engine::GameObject* timer = nullptr;         // the in-match timer display
    ::StoreReviewPrompt* StoreReviewPrompt = nullptr;
    // ---- pause: the menu over the HUD, its quit control (hidden in a tournament) and its
    // copies of the sound, music and vibration switches
    engine::GameObject* pauseMenu = nullptr;
    engine::GameObject* quitBtn = nullptr;
    engine::ui::Toggle* soundToggle = nullptr;
    engine::ui::Toggle* musicToggle = nullptr;
    engine::ui::Toggle* vibroToggle = nullptr;
    // ---- coins: a burst of coin images (the children) that fly out of the middle
    engine::GameObject* coinParticleEarndVideo = nullptr;
    // ---- loading panel, rate-us popup, earned-experience badge (gui_manager_menu.cpp)
    engine::GameObject* loadingPanel = nullptr;
    engine::GameObject* rateUsPopup = nullptr;
    engine::GameObject* rateUsOpener = nullptr;  // the menu's control that opens the popup
    std::vector<engine::GameObject*> stars;      // the lit stars of the popup, in order
    engine::GameObject* earnedXpAnimGo = nullptr;
    engine::ui::Text* earnedXpAnimText = nullptr;

    static constexpr int kCoinsForVideo = 25;

    void Awake() override;
    void Start() override;  // the menus' start-up
    void OnDestroy() override;

    void SetStartGameUI();
    void SetEndGameUI();
    void CheckFirstLogin();
    void ShowBRResultPopUp();
    void HideBRResultPopUp();  // the result popup's control: on to the roulette
    void ShowRoulettePopUp();

    // ---- end of a match
    void SetDoubleXpPopUp(bool open, int earnedXP);
    void ShowXpLevelReachedPopUp(int reachedXpLevel, bool withNewSkin);
    void PlayCoinParticle();
    // The level at or below which the tournament and the battle royale stay locked.
    static constexpr int kLockedUpToLevel = 2;
    static bool ModesLocked();
    // The location step: the location-progress popup, or straight on to the statistics.
    void ShowLocationProgress();
    void CloseLocationProgress();  // the popup's close control
    void PlayEatAudio() {}
    // The reward of the free-coins video: the earned-coins popup, its coins and 25 coins.
    void AfterEarnCoinWithVideo();
    void SetVideoButton(bool isOpen);
    void CloseEarnedCoinPopUp();

    // Boosters: bought in the menu's popup, spent with the HUD's buttons.
    static constexpr int kGhostBoosterPrice = 100;
    static constexpr int kDoubleGrowBoosterPrice = 50;
    static constexpr int kBoosterBuyLimit = 3;  // the buy buttons hide from this stock on
    void BuyGhostBooster();
    void BuyDoubleGrowBooster();
    void UseGhostBooster();
    void UseDoubleGrowBooster();
    void SetBoostersBtn();
    void ShowBoosterCounts();  // the menu and popup counters
    // ---- the main menu's skin button: the worn skin drawn from its sprites
    engine::ui::Image* skinButtonKafa = nullptr;
    engine::ui::Image* skinButtonBoynuz1 = nullptr;
    engine::ui::Image* skinButtonBoynuz2 = nullptr;
    std::vector<engine::ui::Image*> skinButtonGovde;
    engine::ui::Image* skinButtonKuyruk = nullptr;
    void SetSkinButtonUI(const Skin& skin);

    static constexpr float kLoadingPanelSeconds = 3.0f;
    void CloseLoadingPanel();
    // Shown once a match is finished, until the player has rated ("rateus" is 1).
    static bool RateUsOffered();
    void OpenRateUs();
    void RateUs(int stars);
    void Rate();
    void CloseRateUs();
    // The experience a finished match added, kept over the reload for the menu's badge.
    static void KeepEarnedXpForBadge(int earnedXP, int levelBefore, int interXpBefore);
    void PlayEarnedXPAnim(const std::string& earnedXP);

    // Pause, resume and quit. A match can be paused only while it runs with nothing over it:
    // not in the menus, the opening or boss fades, a win banner or the end-of-match screens.
    bool CanPause() const;
    bool IsPaused() const;
    void PauseGame();
    void ResumeGame();
    void Quit();
    void TogglePause();  // Escape and the pad's Start
    // The pause menu's switches; the same behaviour as the settings screen's.
    void SoundOff();
    void MusicOff();
    void vibroOff();

    void remapReferences(const engine::CloneMap& m) override;

private:
    void StartMenuOverlays();  // loading panel, rate-us opener, the badge's wait
    engine::Sequence EarnedXpBadge(std::string earnedXP, int run);
    std::vector<engine::Vec2> _coinHomes;  // where the scene placed each coin
    int _badgeRun = 0;  // a newer badge ends the one still flying
};
