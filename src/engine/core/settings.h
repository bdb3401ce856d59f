#pragma once
// Settings read at start-up from a "key = value" file (# starts a comment).
// Every known key has a documented default that works with no network.
#include <map>
#include <string>
#include <vector>

namespace engine {

// A whole string as a finite decimal number; false for anything else ("", " 4", "4s", "0x10",
// "inf", "nan").
bool parseNumber(const std::string& text, double& out);

class Settings {
public:
    // What a value must look like; a value that does not is replaced by the default.
    enum class Check { Text, Url, PositiveNumber, OnOff, Language };
    struct Known {
        std::string key;
        std::string defaultValue;
        bool secret;
        std::string help;
        Check check = Check::Text;
    };
    // Empty when `value` suits `check`, else why not.
    static std::string problemWith(Check check, const std::string& value);
    static const std::vector<Known>& known();

    // Reads the file; unknown keys and malformed lines get a warning. False (with error
    // set) when the file cannot be read.
    static bool load(const std::string& path, std::string& error);
    static void loadFromText(const std::string& text, const std::string& origin = "settings");
    static void set(const std::string& key, const std::string& value);
    static void reset();

    static std::string get(const std::string& key);  // the default when not set
    static bool isSecret(const std::string& key);
    // The developer keys that would clash with play (Q and W sit among the WASD steering
    // keys): only with "dev_shortcuts = on", never for players.
    static bool devShortcuts();
    // Every known key with its value, secrets masked; for logs and dumps.
    static std::map<std::string, std::string> publicView();
};

}  // namespace engine
