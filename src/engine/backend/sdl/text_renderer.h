#pragma once
// Labels rendered with SDL_ttf into cached textures, with glyph-by-glyph font fallback.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui/widgets.h"

namespace engine::sdl {

// Font files in fallback order per code point: the Latin face first, then the CJK one.
struct FontFiles {
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

class TextRenderer {
public:
    struct Label {
        SDL_Texture* texture = nullptr;  // null: nothing visible
        int width = 0, height = 0;       // texture size in pixels
        int pad = 0;                     // outline margin on every side
    };

    TextRenderer(SDL_Renderer* renderer, FontFiles files);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The label texture for the text at a pixel size, wrapped at wrapWidth pixels when the
    // text wraps. Rendered again only when something drawn changed. Null without fonts.
    const Label* label(const ui::Text& text, int pixelSize, int wrapWidth, uint64_t frame);

    // Ends the frame's count of rendered labels; frees labels and fonts not used for a while.
    void endFrame(uint64_t frame);

    int renderedThisFrame() const { return _rendered; }
    // Characters of this frame's rendered labels that no font of the chain has.
    int missingGlyphsThisFrame() const { return _missing; }
    size_t cachedLabels() const { return _labels.size(); }

private:
    struct Entry {
        Label label;
        uint64_t version = 0;
        std::string text;
        Color color;  // alpha not part of the texture: applied when drawn
        Color outline;
        int pixelSize = 0;
        int wrapWidth = 0;
        ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
        bool bold = false;
        bool rich = false;
        uint64_t lastUsed = 0;
    };
    struct FontKey {
        int file;
        int size;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        size_t operator()(const FontKey& k) const { return size_t(k.file) * 1315423911u ^ size_t(k.size); }
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    struct Glyph {
        char32_t cp;
        int font;  // index into _chain
        SDL_Color color;
        int advance;
    };

    bool matches(Entry& e, const ui::Text& t, int px, int wrap) const;
    void render(Entry& e, const ui::Text& t, int px, int wrap);
    TTF_Font* font(int file, int size);
    void buildChain(bool bold, int size);

    SDL_Renderer* _renderer;
    std::string _files[3];
    bool _fileMissing[3] = {false, false, false};
    bool _ttfReady = false;
    bool _reportedNoFont = false;
    uint64_t _frame = 0;
    int _rendered = 0;
    int _missing = 0;
    std::unordered_set<char32_t> _reportedMissing;
    uint64_t _lastSweep = 0;

    std::unordered_map<const ui::Text*, Entry> _labels;
    std::unordered_map<FontKey, OpenFont, FontKeyHash> _fonts;
    std::vector<TTF_Font*> _chain;
    std::vector<Glyph> _glyphs;
};

}  // namespace engine::sdl
