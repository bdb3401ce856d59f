#pragma once
// Plays one mode's matches one after another as a player would (--start quick|br|tournament):
// presses the main menu's control of the mode whenever the menu is on top, the start of the
// double-mass popup, and, once the player has had a look at it, the control of every
// end-of-match screen that shows. It takes the choices without an advertisement, or, when
// told to take advertised ones, those first (double mass, roulette, double experience, ad
// skin, revive): the plain one follows when no advertisement paid. Call step() once per frame, before
// World::step().
#include <string>
#include <string_view>
#include <vector>

#include "match/auto_driver_log.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

class MatchAutoDriver {
public:
    static constexpr const char* kQuickMatchButton = "Canvas/MainMenu/QuickMatchButton";
    static constexpr const char* kBattleRoyaleButton = "Canvas/MainMenu/BattleRoyaleButton";
    static constexpr const char* kTournamentButton = "Canvas/MainMenu/TournamentButton";
    static constexpr const char* kDoubleMassPopup = "Canvas/DoubleMassPopup";
    static constexpr const char* kPlainStartButton = "Canvas/DoubleMassPopup/PlainStartButton";
    static constexpr const char* kRewardedStartButton = "Canvas/DoubleMassPopup/RewardedStartButton";
    static constexpr const char* kNoInternetClose = "Canvas/NoInternetPopup/CloseButton";
    static constexpr const char* kBRResultPopup = "Canvas/BattleRoyalePopup";
    static constexpr const char* kTournamentStart = "Canvas/TournamentScreen/Window/StartButton";
    static constexpr const char* kLoader = "Canvas/Loader";
    static constexpr const char* kAdSkinWatch = "Canvas/UnlockSnake/Window/Offer/WatchButton";
    static constexpr const char* kAdSkinDecline = "Canvas/UnlockSnake/Window/Offer/CloseButton";
    static constexpr const char* kAdSkinRewardOk = "Canvas/UnlockSnake/Window/Reward/CloseButton";
    static constexpr const char* kReviewNotNow = "ReviewCard/ReviewPopup/Window/NotNowButton";
    // How long an end-of-match screen stays before the driver takes it, in frames.
    static constexpr int kReadFrames = 90;

    explicit MatchAutoDriver(std::string modeButton = kQuickMatchButton) : _modeButton(std::move(modeButton)) {}
    // The driver of a --start mode name ("quick", "br", "tournament").
    static MatchAutoDriver forMode(const std::string& mode);

    void takeAdvertised(bool on) { _takeAdvertised = on; }
    void step();

    int quickMatchPresses() const { return _modePresses; }  // presses of the mode's control
    int plainStartPresses() const { return _plainPresses; }
    int resultsTaken() const { return _resultsTaken; }      // end-of-match screens taken
    int rewardedStartPresses() const { return _rewardedPresses; }
    int advertisedChoices() const { return _adPresses; }     // on end-of-match screens
    // Names of the screens taken, in order (for tests and logs).
    const std::vector<std::string>& taken() const { return _taken; }
    // Every match played so far, as the dump shows it.
    MatchLog& log() { return _log; }
    const MatchLog& log() const { return _log; }

private:
    bool press(std::string_view path);
    // The name of the screen drawn on top (empty when none shows).
    const std::string& topScreen(const engine::World& w);
    // Handles the top screen when it belongs to the end of a match; false otherwise.
    bool endOfMatchStep(const std::string& top);
    std::string _modeButton;
    int _modePresses = 0;
    int _seenLoads = -1;
    long long _loadFrame = 0;
    int _plainPresses = 0;
    std::string _screen;     // the end-of-match screen being looked at
    int _screenFrames = 0;
    bool _adTried = false;   // its advertised choice was taken and it is still up
    int _resultsTaken = 0;
    bool _takeAdvertised = false;
    bool _massAdTried = false;  // on this showing of the double-mass popup
    bool _skinAdTried = false;  // on this showing of the ad-skin offer
    long long _adFrame = -10;   // last frame an advertisement was asked for or covered the game
    int _rewardedPresses = 0;
    int _adPresses = 0;
    int _rouletteStops = 0;
    std::vector<std::string> _taken;
    std::vector<engine::GameObject*> _shown;  // kept for the search of every frame
    MatchLog _log;
};
