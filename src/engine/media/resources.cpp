/*
 * Serves text files from a data folder, and sprites and clips from name tables, all held in
 * process-wide maps. loadText checks the name, looks in the cache and only then reads the disk;
 * sprite prefers a stored sprite and otherwise runs the factory for that name and stores what it
 * made. Changing the data folder drops only the cached texts, while clear empties the maps but
 * keeps the folder.
 */
#include "engine/media/resources.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/utf8.h"

namespace engine {
namespace {
std::string g_dataDir = HS_SOURCE_DATA_DIR;
std::unordered_map<std::string, SpriteRef> g_sprites;
std::unordered_map<std::string, std::function<SpriteRef()>> g_factories;
std::unordered_map<std::string, AudioClipRef> g_clips;
// Text resources do not change while the game runs; every scene load asks for the same ones.
std::unordered_map<std::string, std::optional<std::string>> g_texts;

bool safeName(const std::string& name) {
    // Resource names are relative paths inside the data folder.
    if (name.empty() || name.front() == '/') return false;
    // Compared part by part, so a name such as a..b passes while a/../b does not.
    std::filesystem::path p(name);
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::setDataDir(const std::string& dir) {
    g_dataDir = dir;
    g_texts.clear();
}
const std::string& Resources::dataDir() { return g_dataDir; }

std::optional<std::string> Resources::loadText(const std::string& name) {
    if (!safeName(name)) return std::nullopt;
    if (auto cached = g_texts.find(name); cached != g_texts.end()) return cached->second;
    // The entry is created before the search, so a missing file is remembered as having no text
    // and is not looked for again until the cache is cleared.
    std::optional<std::string>& text = g_texts[name];
    // The first readable candidate wins: .txt, then .json, then the bare name.
    for (const std::string& candidate : {name + ".txt", name + ".json", name}) {
        std::filesystem::path p = std::filesystem::path(g_dataDir) / candidate;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        if (auto read = readFile(p.string())) {
            text = utf8::sanitize(*read);
            break;
        }
    }
    return text;
}

void Resources::addSprite(const std::string& name, SpriteRef sprite) { g_sprites[name] = std::move(sprite); }

void Resources::addSpriteFactory(const std::string& name, std::function<SpriteRef()> make) {
    g_factories[name] = std::move(make);
}

SpriteRef Resources::sprite(const std::string& name) {
    auto it = g_sprites.find(name);
    if (it != g_sprites.end()) return it->second;
    auto f = g_factories.find(name);
    if (f == g_factories.end()) return nullptr;
    SpriteRef s = f->second();
    // A null result is stored too, so the factory is not asked again.
    g_sprites[name] = s;
    return s;
}

bool Resources::hasSprite(const std::string& name) { return g_sprites.count(name) || g_factories.count(name); }

void Resources::addClip(const std::string& name, AudioClipRef clip) { g_clips[name] = std::move(clip); }

AudioClipRef Resources::clip(const std::string& name) {
    auto it = g_clips.find(name);
    return it == g_clips.end() ? nullptr : it->second;
}

void Resources::clear() {
    g_sprites.clear();
    g_factories.clear();
    g_clips.clear();
    g_texts.clear();
}

}  // namespace engine
