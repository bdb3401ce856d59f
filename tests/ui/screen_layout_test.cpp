// Every screen, opened as a player opens it, on a 16:9 screen, a tall phone and a tablet:
// nothing it shows runs off the screen, and no two of its controls cover each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/screen_openers.h"

namespace {

using namespace screen_geometry;

std::vector<std::string> ScreenNames() {
    auto m = MenuWorld();
    std::vector<std::string> names;
    for (engine::GameObject* s : AllScreens(*m->world)) names.push_back(s->name);
    return names;
}

struct ScreenLayout : ::testing::TestWithParam<Aspect> {
    void TearDown() override {
        engine::ui::Canvas::setScreenSize(1920, 1080);
        Prefs::store().deleteAll();
    }
};

// Nothing the screen shows leaves the screen, and no two of its controls cover each other.
void ExpectFitsAndNothingCovers(engine::GameObject* screen) {
    const engine::Vec2 size = engine::ui::Canvas::size();
    const engine::ui::Rect whole{0, 0, size.x, size.y};
    const std::vector<Box> boxes = ScreenBoxes(screen);
    for (const Box& b : boxes) {
        EXPECT_TRUE(Inside(b.rect, whole))
            << PathOf(b.object) << " at " << Describe(b.rect) << " leaves the " << Describe(whole) << " screen";
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &p = boxes[i], &q = boxes[j];
            if (!p.control || !q.control || IsAncestor(p.object, q.object) || IsAncestor(q.object, p.object))
                continue;
            EXPECT_FALSE(Overlap(p.rect, q.rect)) << PathOf(p.object) << " " << Describe(p.rect) << " covers "
                                                  << PathOf(q.object) << " " << Describe(q.rect);
        }
}

TEST_P(ScreenLayout, EveryScreenFitsAndNoControlsCoverEachOther) {
    const Aspect a = GetParam();
    const std::vector<std::string> names = ScreenNames();
    ASSERT_GE(names.size(), 20u) << "the scene's screens were not found";
    for (const std::string& name : names) {
        SCOPED_TRACE(std::string(a.name) + " " + name);
        auto m = MenuWorld();
        engine::ui::Canvas::setScreenSize(float(a.width), float(a.height));
        ASSERT_TRUE(OpenScreen(*m, name));
        engine::GameObject* screen = nullptr;
        for (engine::GameObject* s : AllScreens(*m->world))
            if (s->name == name) screen = s;
        ASSERT_TRUE(screen && screen->activeInHierarchy()) << "did not open";
        ExpectFitsAndNothingCovers(screen);
    }
}

// The HUD of each mode, with its own panels: the ranking and the timer of a quick match, the
// opponents left in a battle royale, the round and the kills of a tournament.
TEST_P(ScreenLayout, TheHudOfEveryModeFitsAndItsPiecesSitSideBySide) {
    for (const HudMode& mode : kHudModes) {
        SCOPED_TRACE(std::string(GetParam().name) + " " + mode.name);
        auto m = HudWorld(mode, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m->shown(mode.panel)) << mode.panel;
        engine::GameObject* hud = m->find("Canvas/HUD");
        ASSERT_TRUE(hud && hud->activeInHierarchy());
        ExpectFitsAndNothingCovers(hud);
        // The HUD's pieces (score, timer, round, ranking, boosters ...) sit side by side over
        // the arena: no piece covers another. A piece is the outermost object under the HUD
        // that does not span the whole screen, the joysticks' touch areas (half the screen
        // each) aside: what they draw is a piece of its own.
        const engine::ui::Rect whole = hud->GetComponent<engine::ui::RectTransform>()->rect();
        std::vector<engine::GameObject*> pieces;
        for (const Box& b : ScreenBoxes(hud)) {
            engine::GameObject* piece = nullptr;
            for (engine::GameObject* o = b.object; o && o != hud; o = o->parentObject()) {
                auto* rt = o->GetComponent<engine::ui::RectTransform>();
                const bool touchArea = o->GetComponent<MoveJoystick>() || o->GetComponent<FireJoystick>();
                if (rt && !touchArea && !Inside(whole, rt->rect())) piece = o;
            }
            if (piece && std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) pieces.push_back(piece);
        }
        auto rectOf = [](engine::GameObject* o) { return o->GetComponent<engine::ui::RectTransform>()->rect(); };
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(rectOf(pieces[i]), rectOf(pieces[j])))
                    << PathOf(pieces[i]) << " " << Describe(rectOf(pieces[i])) << " covers " << PathOf(pieces[j]) << " "
                    << Describe(rectOf(pieces[j]));
    }
}

// The skin grid of each family in the middle of the room between the tabs and the bottom of
// the screen: a tablet's taller screen leaves no empty band under it.
TEST_P(ScreenLayout, TheSkinGridSitsInTheMiddleOfTheRoomUnderTheTabs) {
    auto m = MenuWorld();
    engine::ui::Canvas::setScreenSize(float(GetParam().width), float(GetParam().height));
    ASSERT_TRUE(OpenScreen(*m, "SkinShop"));
    auto rectAt = [&](const std::string& path) {
        engine::GameObject* o = m->find("Canvas/SkinShop/" + path);
        EXPECT_TRUE(o) << path;
        return o ? o->GetComponent<engine::ui::RectTransform>()->rect() : engine::ui::Rect{};
    };
    const float bottom = engine::ui::Canvas::size().y;
    for (const char* family : {"Premium", "Veteran", "Unique", "Ads"}) {
        SCOPED_TRACE(family);
        const engine::ui::Rect tab = rectAt(std::string(family) + "Tab");
        const engine::ui::Rect grid = rectAt(std::string(family) + "Grid");
        const float above = grid.y - (tab.y + tab.h), below = bottom - (grid.y + grid.h);
        EXPECT_GT(above, 10.0f) << Describe(grid) << " under the tab " << Describe(tab);
        EXPECT_NEAR(above, below, 1.0f) << Describe(grid) << " under the tab " << Describe(tab);
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenLayout, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& i) {
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
