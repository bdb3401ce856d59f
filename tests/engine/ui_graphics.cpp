/*
 * Checks how Text splits marked-up strings into coloured runs and how Image clamps, versions and
 * cuts its fill. The tests call the components directly and read the results back without stepping
 * the world. Both components carry a version number that must rise on a real change and stay put
 * when the same value is set again. The tests only compare versions as greater or equal, so the
 * size of the increase is left open.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace uitest {
namespace {

constexpr Color kBase = Color(1, 1, 1, 1);
constexpr Color kRed = Color(1, 0, 0, 1);
constexpr Color kBlue = Color(0, 0, 1, 1);

struct RunsCase {
    const char* label;
    std::string text;
    std::vector<Text::Run> expected;
};

// The size assertion returns from this helper alone, which keeps the loop from indexing past the
// shorter list, while the calling test carries on with its next case. The label tells which case
// failed.
void expectRuns(const std::vector<Text::Run>& got, const std::vector<Text::Run>& want, const char* label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << label << " run " << i;
        EXPECT_NEAR(got[i].color.r, want[i].color.r, 1e-6f) << label << " run " << i;
        EXPECT_NEAR(got[i].color.g, want[i].color.g, 1e-6f) << label << " run " << i;
        EXPECT_NEAR(got[i].color.b, want[i].color.b, 1e-6f) << label << " run " << i;
        EXPECT_NEAR(got[i].color.a, want[i].color.a, 1e-6f) << label << " run " << i;
    }
}

using UiText = UiFixture;

// One Text is reused for the whole table, so each case also shows that setText replaces the runs
// of the one before.
TEST_F(UiText, RichTextRuns) {
    // Markup that cannot be parsed stays visible as literal text in the label's own colour, as
    // with four hex digits or a missing closing tag. A closing tag returns to the enclosing
    // colour, so the nested case goes red, blue, red. An empty coloured run disappears and its
    // neighbours merge, giving one run "ab" and not two.
    const RunsCase cases[] = {
        {"plain", "Score 12", {{"Score 12", kBase}}},
        {"coloured word", "a<color=#ff0000>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
        {"with alpha", "<color=#00ff0080>x</color>", {{"x", Color(0, 1, 0, 128 / 255.f)}}},
        {"upper-case hex", "<color=#FF0000>x</color>", {{"x", kRed}}},
        {"nested", "<color=#ff0000>r<color=#0000ff>b</color>r</color>", {{"r", kRed}, {"b", kBlue}, {"r", kRed}}},
        {"named", "<color=red>x</color>y", {{"x", kRed}, {"y", kBase}}},
        {"unknown tag", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
        {"short hex", "<color=#ff00>x</color>", {{"<color=#ff00>x</color>", kBase}}},
        {"bad digits", "<color=#gg0000>x</color>", {{"<color=#gg0000>x</color>", kBase}}},
        {"unclosed", "<color=#ff0000>x", {{"<color=#ff0000>x", kBase}}},
        {"stray close", "x</color>y", {{"x</color>y", kBase}}},
        {"unterminated", "a<color=#ff0000", {{"a<color=#ff0000", kBase}}},
        {"empty colour run", "a<color=#ff0000></color>b", {{"ab", kBase}}},
        {"less-than sign", "1 < 2 <color=#0000ff>ok</color>", {{"1 < 2 ", kBase}, {"ok", kBlue}}},
        {"empty", "", {}},
    };
    Text* t = world.createObject("label")->AddComponent<Text>();
    for (const auto& c : cases) {
        t->setText(c.text);
        expectRuns(t->runs(), c.expected, c.label);
        std::string plain;
        // Joining the expected runs gives the expected plain text: recognised tags are gone from
        // it, rejected ones remain.
        for (auto& r : c.expected) plain += r.text;
        EXPECT_EQ(t->plainText(), plain) << c.label;
    }
}

// A six-digit tag replaces red, green and blue but takes alpha from the label, so "b" becomes pure
// red at 0.5.
TEST_F(UiText, TagColoursKeepTheLabelsAlpha) {
    Text* t = world.createObject("label")->AddComponent<Text>();
    t->color = Color(0.2f, 0.2f, 0.2f, 0.5f);
    t->setText("a<color=#ff0000>b</color>");
    expectRuns(t->runs(), {{"a", Color(0.2f, 0.2f, 0.2f, 0.5f)}, {"b", Color(1, 0, 0, 0.5f)}}, "faded");
}

TEST_F(UiText, RichTextOffKeepsTagsAsText) {
    Text* t = world.createObject("label")->AddComponent<Text>();
    // Switched off before the text is set, so the markup is kept as one run.
    t->richText = false;
    t->setText("<color=#ff0000>x</color>");
    expectRuns(t->runs(), {{"<color=#ff0000>x</color>", kBase}}, "off");
    EXPECT_EQ(t->plainText(), "<color=#ff0000>x</color>");
}

TEST_F(UiText, SetTextBumpsVersionOnlyOnChange) {
    Text* t = world.createObject("label")->AddComponent<Text>();
    uint64_t v0 = t->version();
    t->setText("a");
    uint64_t v1 = t->version();
    EXPECT_GT(v1, v0);
    t->setText("a");
    EXPECT_EQ(t->version(), v1);
    t->setText("b");
    EXPECT_GT(t->version(), v1);
}

using UiImage = UiFixture;

// NaN is expected to give 0. It compares false against both bounds, so a clamp made of plain
// comparisons would let it through.
TEST_F(UiImage, FillAmountIsClampedAndBumpsVersionOnChange) {
    Image* img = world.createObject("bar")->AddComponent<Image>();
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {NAN, 0}, {1, 1}};
    for (auto [in, want] : cases) {
        img->setFillAmount(in);
        EXPECT_FLOAT_EQ(img->fillAmount(), want) << in;
    }
    // The last case left the amount at 1, and 5 clamps to that same value, so nothing has changed.
    uint64_t v = img->version();
    img->setFillAmount(5);  // still 1
    EXPECT_EQ(img->version(), v);
    img->setFillAmount(0.5f);
    EXPECT_GT(img->version(), v);
}

// Setting an equal colour must not count as a change, and assigning a sprite must leave the colour
// alone.
TEST_F(UiImage, SpriteAndColourChangesBumpVersion) {
    Image* img = world.createObject("icon")->AddComponent<Image>();
    uint64_t v = img->version();
    img->setColor(kRed);
    EXPECT_GT(img->version(), v);
    v = img->version();
    img->setColor(kRed);
    EXPECT_EQ(img->version(), v);
    img->setSprite(std::make_shared<Sprite>());
    EXPECT_GT(img->version(), v);
    EXPECT_EQ(img->color, kRed);
}

// The fill method is left at its default here, which behaves as horizontal. Only the width
// shrinks: 200 * 0.25 = 50, with the left edge still at 100.
TEST_F(UiImage, HorizontalFillShowsTheLeftPart) {
    Image* img = world.createObject("bar")->AddComponent<Image>();
    const Rect r{100, 50, 200, 40};
    EXPECT_EQ(img->filledRect(r), r);  // not a filled image
    img->type = Image::Type::Filled;
    img->setFillAmount(0.25f);
    EXPECT_EQ(img->filledRect(r), (Rect{100, 50, 50, 40}));
    img->setFillAmount(0);
    EXPECT_EQ(img->filledRect(r), (Rect{100, 50, 0, 40}));
}

// The offset is taken from the centre and its angle is measured from straight up. A point is
// covered when that angle lies within fill * 360 degrees, so a fill of 0.25 reaches 90 and
// includes 45 but not 135. Counter-clockwise measures the other way round, which puts the upper
// left at 45.
TEST_F(UiImage, RadialFillStartsAtTheTopAndTurnsClockwise) {
    Image* img = world.createObject("clock")->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    struct Case {
        float fill;
        bool clockwise;
        Vec2 offset;  // y down
        bool covered;
    };
    // The 0.01 offsets probe the edges: (0.01, 1) lies at about 179.4 degrees, inside a half fill,
    // and (-0.01, 1) at about 180.6, outside it. A fill of 0 must not cover even the starting
    // direction, and a fill of 1 must reach the last degree before the top.
    const Case cases[] = {
        {0.25f, true, {1, -1}, true},    // 45 degrees: upper right
        {0.25f, true, {1, 1}, false},    // 135: lower right
        {0.25f, true, {-1, -1}, false},  // 315: upper left
        {0.75f, true, {-1, 1}, true},    // 225: lower left
        {0.75f, true, {-1, -1}, false},
        {0.25f, false, {-1, -1}, true},  // counter-clockwise: upper left first
        {0.25f, false, {1, -1}, false},
        {0.5f, true, {0.01f, 1}, true},  // just right of straight down
        {0.5f, true, {-0.01f, 1}, false},
        {0, true, {0, -1}, false},
        {1, true, {-0.01f, -1}, true},
    };
    for (const auto& c : cases) {
        img->setFillAmount(c.fill);
        img->fillClockwise = c.clockwise;
        EXPECT_EQ(img->radialCovers(c.offset), c.covered)
            << "fill " << c.fill << " cw " << c.clockwise << " at " << c.offset.x << "," << c.offset.y;
    }
}

}  // namespace
}  // namespace uitest
