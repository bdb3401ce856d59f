#pragma once
// How a label of a screen-space canvas comes out when drawn: measured with the renderer's
// own text layout (SDL_ttf with the game's fonts) and shrunk the way the renderer shrinks a
// label wider than its rect. For tests that check that texts fit their widgets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace label_fit {

// The smallest text a player is asked to read, in canvas units (the canvas is 1080 units
// tall on a phone held sideways, taller on a tablet). Such a phone is about 390 points tall,
// and the smallest text style the phone platforms offer (a caption of 11 points) comes to
// 1080 / 390 × 11 ≈ 30 units there. A label shrunk to fit may go a little below that, down to
// about 9.5 points, and no further.
inline constexpr float kMinReadableSize = 26;

struct Fit {
    bool drawn = false;  // false: nothing to draw (an empty text)
    float boxW = 0, boxH = 0;
    float textW = 0, textH = 0;  // the text as drawn, after shrinking
    float shrink = 1;            // 1, or the factor a too-wide label is drawn at
    float drawnSize = 0;         // font size as drawn, canvas units
    int lines = 1;

    bool overflowsWidth() const { return textW > boxW + 0.5f; }
    // Line boxes include the font's line gap, so a line may come a little past a tight box
    // without any glyph leaving it.
    bool overflowsHeight() const { return textH > boxH * 1.12f + 2; }
    bool tooSmall() const { return drawnSize < kMinReadableSize - 0.01f; }
    bool fits() const { return !drawn || (!overflowsWidth() && !overflowsHeight() && !tooSmall()); }

    std::string describe() const {
        std::ostringstream s;
        s << "text " << std::lround(textW) << "x" << std::lround(textH) << " in box " << std::lround(boxW) << "x"
          << std::lround(boxH) << ", " << lines << " line(s), drawn at size " << std::lround(drawnSize * 10) / 10.0;
        if (shrink < 1) s << " (shrunk to " << std::lround(shrink * 100) << "%)";
        return s.str();
    }
};

// One per scene: the renderer caches labels by widget, so a meter must not outlive the widgets
// it measured. Needs the UI screen size at the canvas's reference size (scale 1).
class Meter {
public:
    Meter() : _screen(16, 16), _text(_screen.renderer(), engine::sdl::FontFiles{}) {}
    bool ok() const { return _screen.ok(); }

    Fit measure(const engine::ui::Text& t) {
        Fit f;
        auto* rt = t.gameObject()->GetComponent<engine::ui::RectTransform>();
        if (!rt || t.text().empty() || t.plainText().empty()) return f;
        engine::ui::Rect r = rt->rect();
        float scale = std::fabs(t.gameObject()->transform.lossyScale().y);
        f.boxW = r.w;
        f.boxH = r.h;
        if (scale <= 0) return f;
        int px = std::min(400, int(std::lround(float(t.fontSize))));
        int wrap = t.wrap ? std::max(1, int(std::lround(r.w / scale))) : 0;
        const auto* label = _text.label(t, px, wrap, ++_frame);
        if (!label) return f;
        float pad = float(label->pad);
        f.textW = (float(label->width) - 2 * pad) * scale;
        f.textH = (float(label->height) - 2 * pad) * scale;
        f.drawnSize = float(t.fontSize) * scale;
        if (t.shrinkToFit && f.textW > r.w && r.w > 0) {
            f.shrink = r.w / f.textW;
            f.textW = r.w;
            f.textH *= f.shrink;
            f.drawnSize *= f.shrink;
        }
        f.lines = std::max(1, int(std::lround(f.textH / (f.drawnSize * kLineFactor))));
        f.drawn = true;
        return f;
    }

private:
    static constexpr float kLineFactor = 1.16f;  // the fonts' line height per unit of size
    engine::sdl::Offscreen _screen;
    engine::sdl::TextRenderer _text;
    uint64_t _frame = 0;
};

}  // namespace label_fit
