#pragma once
// Plays one mode's matches one after another as a player would (--start quick|br): presses
// the main menu's control of the mode whenever the menu takes input, the plain start when
// the double-mass popup asks (or first the advertised one, when told to take advertised
// choices; the plain one follows when no advertisement paid), and the control of each
// end-of-match screen once the player has had a look at it. Call step() once per frame, before World::step().
#include <string>

class MatchAutoDriver {
public:
    static constexpr const char* kQuickMatchButton = "Canvas/MainMenu/QuickMatchButton";
    static constexpr const char* kBattleRoyaleButton = "Canvas/MainMenu/BattleRoyaleButton";
    static constexpr const char* kDoubleMassPopup = "Canvas/DoubleMassPopup";
    static constexpr const char* kPlainStartButton = "Canvas/DoubleMassPopup/PlainStartButton";
    static constexpr const char* kRewardedStartButton = "Canvas/DoubleMassPopup/RewardedStartButton";
    static constexpr const char* kNoInternetClose = "Canvas/NoInternetPopup/CloseButton";
    static constexpr const char* kLoader = "Canvas/Loader";
    static constexpr const char* kBRResultPopup = "Canvas/BattleRoyalePopup";
    static constexpr const char* kBRResultContinue = "Canvas/BattleRoyalePopup/Window/ContinueButton";
    static constexpr const char* kReviewNotNow = "ReviewCard/ReviewPopup/Window/NotNowButton";
    // How long an end-of-match screen stays before the driver takes it, in frames.
    static constexpr int kReadFrames = 90;

    explicit MatchAutoDriver(std::string modeButton = kQuickMatchButton) : _modeButton(std::move(modeButton)) {}
    // The driver of a --start mode name ("quick", "br").
    static MatchAutoDriver forMode(const std::string& mode);

    void takeAdvertised(bool on) { _takeAdvertised = on; }
    void step();

    int quickMatchPresses() const { return _modePresses; }  // presses of the mode's control
    int plainStartPresses() const { return _plainPresses; }
    int resultsTaken() const { return _resultsTaken; }
    int rewardedStartPresses() const { return _rewardedPresses; }

private:
    bool press(const std::string& path);
    // Takes an end-of-match screen once it has been up for kReadFrames.
    void endOfMatchStep();
    std::string _modeButton;
    int _modePresses = 0;
    int _seenLoads = -1;
    long long _loadFrame = 0;
    int _plainPresses = 0;
    int _resultFrames = 0;
    int _resultsTaken = 0;
    bool _takeAdvertised = false;
    bool _adTried = false;      // on this showing of the popup
    long long _adFrame = -10;   // last frame the advertisement was asked for or covered the game
    int _rewardedPresses = 0;
};
