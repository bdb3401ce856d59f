/*
 * Turns ui::Text labels into textures and keeps them from frame to frame. label() finds the entry
 * under the text's address, stamps it with the frame number and renders again only if a compared
 * property differs. Rendering picks a font for each character, wraps the glyphs into lines, groups
 * them into segments and blends those onto a CPU canvas that becomes the texture. endFrame() drops
 * labels and fonts whose stamps have grown old, so both calls need frame numbers from one rising
 * count.
 */
#include "engine/backend/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace engine::sdl {
namespace {

constexpr uint64_t kLabelIdleFrames = 120;
constexpr uint64_t kFontIdleFrames = 600;
// Limit for either side of a label's texture; blendOver skips whatever falls beyond it, so
// oversized text is cut off.
constexpr int kMaxTexture = 4096;

// Appends the code points of a UTF-8 string; bad bytes become U+FFFD.
template <class F>
void decodeUtf8(const std::string& s, F&& out) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = utf8::decode(s, i, cp);
        out(n ? cp : utf8::kReplacement);
        // A length of 0 marks a bad byte; stepping over one byte keeps the loop moving.
        i += n ? n : 1;
    }
}

// Scripts written without spaces may break after any character.
bool breaksAnywhere(char32_t cp) {
    // Hangul syllables (from U+AC00) lie outside these ranges, so Korean breaks at spaces.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Clamping comes first because an out-of-range value would wrap in Uint8; 0.5 gives 127.5, rounded
// to 128.
Uint8 byte(float v) { return Uint8(std::lround(clamp01(v) * 255.f)); }

// Straight-alpha "over" of an ARGB8888 surface onto another, the source alpha scaled.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, float alphaScale) {
    // Only the source is locked here; render() holds the lock on the canvas.
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            Uint32 sp = s[x];
            float sa = float(sp >> 24) / 255.f * alphaScale;
            // Also keeps oa above zero for the division in mix.
            if (sa <= 0) continue;
            Uint32 dp = d[tx];
            float da = float(dp >> 24) / 255.f;
            float oa = sa + da * (1 - sa);
            auto mix = [&](int shift) {
                float sc = float((sp >> shift) & 0xFF), dc = float((dp >> shift) & 0xFF);
                // Weighting by alpha keeps colours pure on an empty canvas: white at sa 0.5 over
                // da 0 gives oa 0.5 and channel 255, while over opaque black it gives oa 1 and
                // channel 128.
                return Uint32(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) & 0xFF;
            };
            d[tx] = (Uint32(std::lround(oa * 255.f)) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
    SDL_UnlockSurface(src);
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontFiles files) : _renderer(renderer) {
    _files[0] = std::move(files.bold);
    _files[1] = std::move(files.regular);
    _files[2] = std::move(files.fallback);
    if (TTF_Init() == 0) {
        _ttfReady = true;
    } else {
        Log::error(std::string("Text: SDL_ttf could not start: ") + TTF_GetError());
    }
}

TextRenderer::~TextRenderer() {
    // Must run while the renderer still exists, since SDL destroys a renderer's textures along
    // with it. Fonts likewise have to be closed before TTF_Quit.
    for (auto& [k, e] : _labels)
        if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    for (auto& [k, f] : _fonts) TTF_CloseFont(f.font);
    if (_ttfReady) TTF_Quit();
}

TTF_Font* TextRenderer::font(int file, int size) {
    if (!_ttfReady || _fileMissing[file] || _files[file].empty()) return nullptr;
    auto it = _fonts.find({file, size});
    if (it != _fonts.end()) {
        it->second.lastUsed = _frame;
        return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(_files[file].c_str(), size);
    if (!f) {
        // One failure rules the file out at every size, so it is neither retried nor logged again.
        _fileMissing[file] = true;
        Log::error("Text: cannot open font " + _files[file] + ": " + TTF_GetError());
        return nullptr;
    }
    _fonts[{file, size}] = {f, _frame};
    return f;
}

void TextRenderer::buildChain(bool bold, int size) {
    _chain.clear();
    // The other weight is tried only when the wanted one cannot be opened; the fallback file
    // always comes last, so it serves characters the first font lacks.
    int order[3] = {bold ? 0 : 1, bold ? 1 : 0, 2};
    TTF_Font* latin = font(order[0], size);
    if (!latin) latin = font(order[1], size);
    if (latin) _chain.push_back(latin);
    if (TTF_Font* cjk = font(order[2], size)) _chain.push_back(cjk);
    if (_chain.empty() && !_reportedNoFont) {
        _reportedNoFont = true;
        Log::error("Text: no font could be opened; labels are not drawn");
    }
}

bool TextRenderer::matches(Entry& e, const ui::Text& t, int px, int wrap) const {
    // Plain fields are cheap to compare every frame; the string only when the version moved.
    if (e.pixelSize != px || e.wrapWidth != wrap || e.bold != t.bold || e.rich != t.richText ||
        e.alignment != t.alignment || !(e.outline == t.outline) || e.color.r != t.color.r ||
        e.color.g != t.color.g || e.color.b != t.color.b)
        return false;
    if (e.version == t.version()) return true;
    if (e.text != t.text()) return false;
    e.version = t.version();  // e.g. an alpha fade: the texture stays
    return true;
}

const TextRenderer::Label* TextRenderer::label(const ui::Text& t, int px, int wrap, uint64_t frame) {
    _frame = frame;
    // With wrapping off the width is irrelevant; zeroing it stops a changing width from causing
    // new renders.
    if (!t.wrap) wrap = 0;
    auto [it, fresh] = _labels.try_emplace(&t);
    Entry& e = it->second;
    e.lastUsed = frame;
    if (fresh || !matches(e, t, px, wrap)) {
        render(e, t, px, wrap);
        ++_rendered;
    }
    return e.label.texture ? &e.label : nullptr;
}

void TextRenderer::render(Entry& e, const ui::Text& t, int px, int wrap) {
    if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    e.label = {};
    // The compared properties are stored before anything can fail, so a label that ends up without
    // a texture still matches and is not tried again each frame.
    e.version = t.version();
    e.text = t.text();
    e.color = t.color;
    e.outline = t.outline;
    e.pixelSize = px;
    e.wrapWidth = wrap;
    e.alignment = t.alignment;
    e.bold = t.bold;
    e.rich = t.richText;

    buildChain(t.bold, px);
    if (_chain.empty()) return;

    // Glyphs with their font and colour. Run alpha is kept relative to the label's alpha,
    // which is applied when drawing so that fades do not re-render.
    _glyphs.clear();
    float baseAlpha = t.color.a;
    for (const auto& run : t.runs()) {
        // A run at alpha 0.4 in a label at 0.8 is stored as 0.5. A fully transparent label would
        // divide by zero, so its runs count as opaque.
        float a = baseAlpha > 0 ? clamp01(run.color.a / baseAlpha) : 1.f;
        SDL_Color c{byte(run.color.r), byte(run.color.g), byte(run.color.b), byte(a)};
        decodeUtf8(run.text, [&](char32_t cp) {
            if (cp == '\r') return;
            if (cp == '\t') cp = ' ';
            Glyph g{cp, 0, c, 0};
            if (cp != '\n') {
                bool found = false;
                for (size_t i = 0; i < _chain.size() && !found; ++i)
                    if (TTF_GlyphIsProvided32(_chain[i], Uint32(cp))) {
                        g.font = int(i);
                        found = true;
                    }
                // The glyph stays in the text with font 0. _missing counts each occurrence, but
                // the warning comes once per character.
                if (!found) {
                    ++_missing;
                    if (_reportedMissing.insert(cp).second) {
                        char hex[16];
                        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
                        Log::warning(std::string("Text: no font has the character ") + hex);
                    }
                }
                int minx, maxx, miny, maxy, adv = 0;
                if (TTF_GlyphMetrics32(_chain[size_t(g.font)], Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
                    g.advance = adv;
            }
            _glyphs.push_back(g);
        });
    }
    if (_glyphs.empty()) return;

    // Lines as glyph ranges, wrapped greedily at spaces (or anywhere in CJK text).
    struct Line {
        // Half-open range: end is one past the line's last glyph.
        size_t begin, end;
    };
    std::vector<Line> lines;
    auto isSpace = [&](size_t i) { return _glyphs[i].cp == ' '; };
    size_t start = 0;
    long x = 0;
    // Index of the latest glyph on this line after which it may break, or -1 for none.
    long breakAt = -1;
    for (size_t i = 0; i < _glyphs.size(); ++i) {
        const Glyph& g = _glyphs[i];
        if (g.cp == '\n') {
            lines.push_back({start, i});
            start = i + 1;
            x = 0;
            breakAt = -1;
            continue;
        }
        // Spaces never force a wrap, they may hang over the edge. Requiring i > start gives each
        // wrapped line at least one glyph, even one wider than the limit.
        if (wrap > 0 && !isSpace(i) && i > start && x + g.advance > wrap) {
            if (breakAt >= long(start)) {
                size_t b = size_t(breakAt);
                // A space at the break is dropped, a CJK character stays on the line. With
                // advances of 10 and wrap 40, "ab cd" overflows at 'd' (40 + 10): the line is
                // glyphs 0 to 1, and the next starts at 'c'.
                lines.push_back({start, isSpace(b) ? b : b + 1});
                start = b + 1;
            } else {
                // No break point, so the word is cut just before this glyph.
                lines.push_back({start, i});
                start = i;
            }
            x = 0;
            breakAt = -1;
            // Measures again the glyphs carried over to the new line, up to but not including
            // glyph i, which is added below.
            for (size_t k = start; k < i; ++k) {
                x += _glyphs[k].advance;
                if (isSpace(k) || breaksAnywhere(_glyphs[k].cp)) breakAt = long(k);
            }
        }
        if (isSpace(i) || breaksAnywhere(g.cp)) breakAt = long(i);
        x += g.advance;
    }
    // Pushed even when empty, so a trailing newline adds a line of height.
    lines.push_back({start, _glyphs.size()});

    // Segments: runs of one font and colour on a line, measured as SDL_ttf draws them.
    struct Segment {
        size_t line, begin, end;
        int x, width;
        bool blank;
    };
    std::vector<Segment> segs;
    std::vector<int> lineWidth(lines.size(), 0);
    std::string piece;
    auto segText = [&](size_t b, size_t en) {
        piece.clear();
        for (size_t k = b; k < en; ++k) utf8::append(piece, _glyphs[k].cp);
    };
    int ascent = 0, lineSkip = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        size_t b = lines[li].begin, en = lines[li].end;
        while (en > b && isSpace(en - 1)) --en;  // trailing spaces do not count for alignment
        int lx = 0;
        for (size_t k = b; k < en;) {
            size_t m = k + 1;
            while (m < en && _glyphs[m].font == _glyphs[k].font &&
                   std::memcmp(&_glyphs[m].color, &_glyphs[k].color, sizeof(SDL_Color)) == 0)
                ++m;
            segText(k, m);
            TTF_Font* f = _chain[size_t(_glyphs[k].font)];
            int w = 0, h = 0;
            // Measuring the whole piece includes kerning, so the width can differ from the sum of
            // advances used for wrapping.
            TTF_SizeUTF8(f, piece.c_str(), &w, &h);
            bool blank = true;
            for (size_t q = k; q < m; ++q) blank = blank && isSpace(q);
            segs.push_back({li, k, m, lx, w, blank});
            // The largest values over the whole label are used, which gives every line the same
            // spacing.
            ascent = std::max(ascent, TTF_FontAscent(f));
            lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
            lx += w;
            k = m;
        }
        lineWidth[li] = lx;
    }
    if (lineSkip == 0) lineSkip = TTF_FontLineSkip(_chain[0]);
    if (ascent == 0) ascent = TTF_FontAscent(_chain[0]);
    bool anyInk = false;
    for (auto& s : segs) anyInk = anyInk || !s.blank;
    // Text of nothing but blanks gets no texture, and label() returns null for it.
    if (!anyInk) return;

    // Outline thickness grows with the text: 2 pixels at size 24, and at least 1 at small sizes.
    int pad = t.outline.a > 0 ? std::max(1, px / 12) : 0;
    int inner = *std::max_element(lineWidth.begin(), lineWidth.end());
    int texW = std::min(kMaxTexture, inner + 2 * pad);
    int texH = std::min(kMaxTexture, int(lines.size()) * lineSkip + 2 * pad);
    if (texW <= 0 || texH <= 0) return;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, texW, texH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);

    int column = int(t.alignment) % 3;  // 0 left, 1 centre, 2 right
    SDL_Color outlineColor{byte(t.outline.r), byte(t.outline.g), byte(t.outline.b), 255};
    SDL_LockSurface(canvas);
    // All outlines go down before any fill, otherwise a segment's outline would cover its
    // neighbour's letters. Without an outline the first pass is skipped.
    for (int pass = pad > 0 ? 0 : 1; pass < 2; ++pass) {
        for (auto& s : segs) {
            if (s.blank) continue;
            TTF_Font* f = _chain[size_t(_glyphs[s.begin].font)];
            // With the widest line at 100 and this one at 60, centring shifts by 20 and right
            // alignment by 40.
            int shift = column == 0 ? 0 : column == 1 ? (inner - lineWidth[s.line]) / 2 : inner - lineWidth[s.line];
            int gx = pad + shift + s.x;
            // Lowers fonts with a smaller ascent onto the shared baseline: 16 against 20 moves
            // down 4.
            int gy = pad + int(s.line) * lineSkip + (ascent - TTF_FontAscent(f));
            segText(s.begin, s.end);
            SDL_Color c = _glyphs[s.begin].color;
            SDL_Surface* glyphs;
            if (pass == 0) {
                TTF_SetFontOutline(f, pad);
                glyphs = TTF_RenderUTF8_Blended(f, piece.c_str(), outlineColor);
                // The font is cached and shared, so an outline left set would spoil later
                // measuring and the fill pass.
                TTF_SetFontOutline(f, 0);
                // The outlined image extends pad pixels further on each side; moving it back lines
                // it up with the fill.
                gx -= pad;
                gy -= pad;
            } else {
                // Drawn opaque because blendOver applies the run's alpha; passing it here too
                // would apply it twice.
                glyphs = TTF_RenderUTF8_Blended(f, piece.c_str(), SDL_Color{c.r, c.g, c.b, 255});
            }
            if (!glyphs) continue;
            SDL_Surface* argb = glyphs;
            // blendOver reads pixels as ARGB8888 words. When no conversion was needed argb is the
            // same surface as glyphs, hence the check before freeing.
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
                argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) blendOver(canvas, argb, gx, gy, pass == 0 ? t.outline.a : float(c.a) / 255.f);
            if (argb && argb != glyphs) SDL_FreeSurface(argb);
            SDL_FreeSurface(glyphs);
        }
    }
    SDL_UnlockSurface(canvas);

    SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, canvas);
    SDL_FreeSurface(canvas);
    if (!tex) {
        Log::error(std::string("Text: cannot make a texture: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The cache owns the texture until the next render, the idle sweep or the destructor.
    e.label = {tex, texW, texH, pad};
}

void TextRenderer::endFrame(uint64_t frame) {
    // Both counters restart every frame, even when the sweep below is skipped, so they have to be
    // read before this call.
    _rendered = 0;
    _missing = 0;
    if (frame < _lastSweep + 60) return;
    _lastSweep = frame;
    for (auto it = _labels.begin(); it != _labels.end();) {
        // Adding on the left avoids unsigned underflow if a stamp is newer than frame. A label
        // last used in frame 100 survives a sweep at 220 and goes at 221 or later.
        if (it->second.lastUsed + kLabelIdleFrames < frame) {
            if (it->second.label.texture) SDL_DestroyTexture(it->second.label.texture);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (it->second.lastUsed + kFontIdleFrames < frame) {
            // Finished labels hold their own pixels and outlive the font; font() opens it again
            // when needed. Pointers left in _chain may now be stale, but buildChain refills it
            // before each use.
            TTF_CloseFont(it->second.font);
            it = _fonts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
