#pragma once
// What the match driver saw of every match it played: how the match ended, the facts the
// end-of-match screens showed, the choices taken on them and the screens in the order they
// came up. The dump shows it as "driver", so that a test can work out from these facts what
// the profile must hold after a run. Call observe() once per frame, before the driver acts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class MatchLog {
public:
    void observe();
    // Reads the profile as the dump shows it; each match keeps what it held once its
    // end-of-match screens were over.
    void setProfileReader(std::function<nlohmann::ordered_json()> read) { _readProfile = std::move(read); }
    // The driver's presses on the end-of-match screens.
    void rouletteStopped();
    void rouletteDeclined();
    void doubleXpDeclined();
    void adSkinWatchPressed();

    int finished() const;  // matches whose end-of-match screens are over (scene reloaded)
    nlohmann::ordered_json dump() const;

private:
    struct Match {
        double startedAt = 0;
        std::optional<double> endedAt;  // game over
        std::string mode;               // at game over
        bool bossBattle = false;
        bool bossWin = false;
        int score = 0;
        int kills = 0;
        float survivalTime = 0;
        int eatenMass = 0;
        std::optional<int> earnedXP;  // offered on the double-experience popup
        std::optional<float> rouletteStop;
        bool rouletteMultiplied = false;  // the reward panel of a watched video came up
        bool rouletteDeclined = false;
        std::string doubleXp;             // "watched" or "declined" once the popup has gone
        bool doubleXpDeclinePressed = false;
        std::optional<int> adSkinOffered;
        bool adSkinWatchPressed = false;
        bool adSkinWon = false;
        std::optional<int> levelReached;
        std::vector<std::string> screens;  // in the order they came up after the game over
        bool reloaded = false;
        double reloadedAt = 0;  // game time, which stands still while an advertisement covers it
        long long reloadedAtFrame = 0;
        nlohmann::ordered_json profile;  // at the reload
        int interstitials = 0;  // shown from the game over until the next match starts
        int interstitialsAtEnd = 0;
    };
    Match* current();
    // The screens shown now against those shown before: what came up, what went.
    void noteScreens(Match& m, const std::vector<std::string>& now);

    std::vector<Match> _matches;
    int _lastState = 0;
    int _seenLoads = -1;
    std::vector<std::string> _screensBefore;
    std::function<nlohmann::ordered_json()> _readProfile;
};
