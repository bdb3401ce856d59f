// Every screen, opened as a player opens it, on a 16:9 screen, a tall phone and a tablet:
// nothing it shows runs off the screen, and no two of its controls cover each other.
#include <gtest/gtest.h>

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
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenLayout, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& i) {
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
