/*
 * Lays out the reward roulette: a multiplier bar with an arrow, the buttons that stop it or
 * decline, and a second panel for the winnings. The RouletteManager sits on the popup itself and
 * receives pointers to the parts that change, while the two buttons call back into it. The popup
 * is hidden last, when all these pointers are set.
 */
#include "engine/core/world.h"
#include "progression/roulette_manager.h"
#include "scenes/end_of_match_screens.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// The bar is laid out in bar units and drawn at this scale.
constexpr float kBarScale = 2.0f;
// Half of the bar's width: the bar is 400 units long, which the scale of 2 draws as 800.
constexpr float kBarReach = 200.0f;  // the bar spans -200..200 bar units
constexpr float kBarHeight = 56.0f;

constexpr Color kX2 = Color::rgb(0x3d8bd9);
constexpr Color kX3 = Color::rgb(0x8e5bd6);
constexpr Color kX4 = Color::rgb(0xffc83d);

// A zone from x0 to x1 (bar units) with its caption; returns its highlight, hidden.
GameObject* Zone(World& w, GameObject* bar, const std::string& name, float x0, float x1, Color c, const char* caption) {
    GameObject* z = Node(w, name, bar);
    // The two limits become a centre and a width: -140 to -41 gives -90.5 and 99.
    Place(z, {0.5f, 0.5f}, {(x0 + x1) * 0.5f, 0}, {x1 - x0, kBarHeight});
    Panel(z, c);
    GameObject* lit = Node(w, "Highlight", z);
    // Larger than the zone, so that it shows as a rim around it too: X4 is 80 by 56 and its
    // highlight 86 by 70.
    Place(lit, {0.5f, 0.5f}, {0, 0}, {x1 - x0 + 6, kBarHeight + 14});
    Panel(lit, Color(1, 1, 1, 0.55f));
    // Created after the highlight, so the caption draws over it and stays readable.
    Label(w, z, "Caption", caption, 26, palette::text, {0.5f, 0.5f}, {0, 0}, {x1 - x0, kBarHeight});
    lit->SetActive(false);
    return lit;
}

}  // namespace

void buildRoulettePopup(World& w, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "RoulettePopup", Tr("YOUR REWARD"), "", {1200, 860});
    GameObject* window = WindowOf(p);
    auto* r = p->AddComponent<RouletteManager>();
    r->rouletteScreen = p;

    GameObject* panel = Node(w, "RoulettePanel", window);
    Stretch(panel);
    r->roulettePanel = panel;
    {
        GameObject* row = Node(w, "BaseReward", panel);
        Place(row, {0.5f, 0}, {0, 200}, {560, 90});
        Panel(row, palette::panel);
        GameObject* icon = Node(w, "Coin", row);
        Place(icon, {0, 0.5f}, {30, 0}, {60, 60});
        auto* img = icon->AddComponent<ui::Image>();
        img->setSprite(Art("circle"));
        img->setColor(palette::gold);
        img->raycastTarget = false;
        r->battleReward = Label(w, row, "Value", "0", 64, palette::gold, {0.5f, 0.5f}, {20, 0}, {380, 84});
    }
    Label(w, panel, "Hint", Tr("Stop the arrow and watch a video to multiply it"), 38, palette::caption, {0.5f, 0},
          {0, 290}, {1100, 60});
    r->rewardCount = Label(w, panel, "RewardCount", "", 84, palette::gold, {0.5f, 0}, {0, 380}, {600, 110});

    GameObject* bar = Node(w, "Bar", panel);
    Place(bar, {0.5f, 0}, {0, 520}, {2 * kBarReach, kBarHeight});
    // The scale applies to the children too, so the zones and the arrow keep their bar units
    // whatever the drawn size is.
    bar->transform.setLocalScale({kBarScale, kBarScale, 1});
    // Neighbouring zones leave a gap of one unit (-141 to -140, -41 to -40), and the limits mirror
    // around 0, so a change on one side needs its counterpart on the other.
    r->x3a_Anim = Zone(w, bar, "X3Left", -kBarReach, -141, kX3, "x3");
    r->x2a_Anim = Zone(w, bar, "X2Left", -140, -41, kX2, "x2");
    r->x4Anim = Zone(w, bar, "X4", -40, 40, kX4, "x4");
    r->x2b_Anim = Zone(w, bar, "X2Right", 41, 140, kX2, "x2");
    r->x3b_Anim = Zone(w, bar, "X3Right", 141, kBarReach, kX3, "x3");
    {
        // Added after the zones, so it draws over them. As a child of the bar it moves in the same
        // units as the zone limits, and its x can be compared with them directly.
        GameObject* arrow = Node(w, "Arrow", bar);
        Place(arrow, {0.5f, 0.5f}, {0, -kBarHeight * 0.5f - 6}, {10, kBarHeight + 34});
        Panel(arrow, palette::text);
        GameObject* tip = Node(w, "Tip", arrow);
        Place(tip, {0.5f, 0}, {0, -4}, {26, 14});
        Panel(tip, palette::danger);
        r->arrow = arrow;
    }

    ui::Button* stop = MakeButton(w, panel, "StopButton", Tr("STOP"), {0.5f, 0}, {0, 650}, {460, 120}, palette::play,
                                  palette::playPressed);
    stop->addListener([r] { r->StopArrow(); });
    ui::Button* no = MakeButton(w, panel, "NoThanksButton", Tr("No, thanks"), {0.5f, 0}, {0, 780}, {380, 84},
                                palette::locked, palette::panelSolid);
    no->addListener([r] { r->NoThanks(); });

    // Fills the same window as RoulettePanel, so the two would overlap if both were visible; this
    // one starts hidden.
    GameObject* won = Node(w, "RewardPanel", window);
    Stretch(won);
    Label(w, won, "Caption", Tr("YOU WON"), 64, palette::text, {0.5f, 0}, {0, 300}, {1000, 100});
    r->rewardCountPanel = Label(w, won, "Count", "0", 150, palette::gold, {0.5f, 0}, {0, 460}, {800, 200});
    r->rewardPanel = won;
    won->SetActive(false);

    gui->roulettePopup = p;
    p->SetActive(false);
}
