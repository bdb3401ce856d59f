#pragma once
// Plays quick matches one after another as a player would (--start quick): presses the
// main menu's quick-match control whenever the menu takes input, and the plain start
// when the double-mass popup asks. Call step() once per frame, before World::step().
#include <string>

class MatchAutoDriver {
public:
    static constexpr const char* kQuickMatchButton = "Canvas/MainMenu/QuickMatchButton";
    static constexpr const char* kDoubleMassPopup = "Canvas/DoubleMassPopup";
    static constexpr const char* kPlainStartButton = "Canvas/DoubleMassPopup/PlainStartButton";
    static constexpr const char* kNoInternetClose = "Canvas/NoInternetPopup/CloseButton";
    static constexpr const char* kLoader = "Canvas/Loader";

    void step();

    int quickMatchPresses() const { return _quickPresses; }
    int plainStartPresses() const { return _plainPresses; }

private:
    bool press(const std::string& path);
    int _quickPresses = 0;
    int _seenLoads = -1;
    long long _loadFrame = 0;
    int _plainPresses = 0;
};
