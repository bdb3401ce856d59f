/*
 * Builds the full-screen loading panel and the view that animates it. The builder hands the view
 * its dots and its bar, then leaves the panel inactive for the GUiManager to show. Each activation
 * restarts the animation, and every frame repaints it from the time elapsed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "scenes/menu_overlays.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// A ring of dots whose bright spot runs round, and a bar that fills while the panel is up.
class LoadingPanelView final : public ComponentOf<LoadingPanelView, Behaviour> {
public:
    std::vector<ui::Image*> dots;
    ui::Image* bar = nullptr;
    float seconds = GUiManager::kLoadingPanelSeconds;

    // Starts from zero on each showing and paints at once, so the previous run's state is not
    // seen.
    void OnEnable() override {
        _elapsed = 0;
        Paint();
    }
    void Update() override {
        _elapsed += Time::deltaTime();
        Paint();
    }
    // Points a cloned view at the clone's own dots and bar instead of the original's.
    void remapReferences(const CloneMap& m) override {
        for (auto*& d : dots) d = m.map(d);
        bar = m.map(bar);
    }

private:
    void Paint() {
        // A duration of zero shows a full bar and avoids the division.
        if (bar) bar->setFillAmount(seconds > 0 ? _elapsed / seconds : 1.0f);
        const float n = float(dots.size());
        const float head = std::fmod(_elapsed * 1.6f, 1.0f) * n;  // 1.6 turns a second
        for (size_t i = 0; i < dots.size(); ++i) {
            // Adding n keeps the value from going negative. With 10 dots and the head at 2.5, dot
            // 9 is 3.5 behind, which gives a glow of about 0.42 and an alpha of 0.53.
            float behind = std::fmod(head - float(i) + n, n);  // 0 at the bright dot
            float glow = std::max(0.0f, 1.0f - behind / (n * 0.6f));
            Color c = palette::title;
            c.a = 0.2f + 0.8f * glow;
            dots[i]->setColor(c);
        }
    }
    float _elapsed = 0;
};

}  // namespace

void buildLoadingPanel(World& w, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Node(w, "LoadingPanel", canvas);
    p->tag = kScreenTag;
    Stretch(p);
    Fill(p, Color::rgb(0x0f2b40), true);  // nothing under it takes a touch while loading
    ui::Text* title = Label(w, p, "Title", "HORNSNAKE", 150, palette::title, {0.5f, 0.3f}, {0, 0}, {1400, 200});
    title->outline = Color(palette::outline.r, palette::outline.g, palette::outline.b, 0.9f);

    auto* view = p->AddComponent<LoadingPanelView>();
    GameObject* ring = Node(w, "Spinner", p);
    Place(ring, {0.5f, 0.56f}, {0, 0}, {200, 200});
    constexpr int kDots = 10;
    constexpr float kRadius = 80;
    for (int i = 0; i < kDots; ++i) {
        float a = float(i) * 6.2831853f / float(kDots);  // clockwise from the top
        GameObject* dot = Node(w, "Dot" + std::to_string(i + 1), ring);
        // Y grows downwards, hence the minus: dot 0 lands at (0, -80), the top.
        Place(dot, {0.5f, 0.5f}, {std::sin(a) * kRadius, -std::cos(a) * kRadius}, {32, 32});
        auto* img = dot->AddComponent<ui::Image>();
        img->setSprite(Art("circle"));
        img->raycastTarget = false;
        view->dots.push_back(img);
    }
    view->bar = Bar(w, p, "Progress", {0.5f, 0.74f}, {0, 0}, {720, 30}, Color::rgb(0x06121c, 0.8f), palette::title);
    Label(w, p, "Text", Tr("Loading..."), 52, palette::text, {0.5f, 0.82f}, {0, 0}, {900, 80});
    p->SetActive(false);
    gui->loadingPanel = p;
}
