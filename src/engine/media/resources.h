#pragma once
// Text resources by name from the data folder; sprites and clips by name, cached.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/media/audio.h"
#include "engine/media/sprite.h"

namespace engine {

class Resources {
public:
    static void setDataDir(const std::string& dir);
    static const std::string& dataDir();
    // "XPlimits" reads data/XPlimits.txt (or data/XPlimits when that exists).
    static std::optional<std::string> loadText(const std::string& name);

    static void addSprite(const std::string& name, SpriteRef sprite);
    // A sprite made on first request and kept.
    static void addSpriteFactory(const std::string& name, std::function<SpriteRef()> make);
    static SpriteRef sprite(const std::string& name);  // null when unknown
    static bool hasSprite(const std::string& name);

    static void addClip(const std::string& name, AudioClipRef clip);
    static AudioClipRef clip(const std::string& name);

    static void clear();
};

}  // namespace engine
