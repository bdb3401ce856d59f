/*
 * Builds the three places where the two boosters appear: the shop popup, the menu button that
 * opens it, and the round buttons in the match. All three draw on the same two BoosterLook
 * constants, so a booster keeps its mark and colour everywhere. The builders store labels, buttons
 * and time bars in GUiManager's fields, and the listeners call GUiManager back to buy or use a
 * booster. Stocks start here as a placeholder zero, and the manager writes the real counts.
 */
#include <string>

#include "engine/core/world.h"
#include "scenes/economy_screens.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// Kept apart from the looks below because the menu badges use the colours directly.
constexpr Color kGhostColor = Color::rgb(0x8fd3ff);
constexpr Color kGrowColor = Color::rgb(0x7dff6a);

// A round booster badge: the coloured disc with the booster's letter mark.
GameObject* Badge(World& w, GameObject* parent, const std::string& name, Color color, const char* mark, Vec2 anchor,
                  Vec2 pos, float size) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, {size, size});
    auto* disc = o->AddComponent<ui::Image>();
    disc->setSprite(Art("circle"));
    disc->setColor(color);
    // The disc must not catch presses: badges lie on top of buttons in the menu and in the match.
    disc->raycastTarget = false;
    // The mark scales with the badge: a size of 150 gives a font size of 75, and 54 gives 27.
    ui::Text* t = Label(w, o, "Mark", mark, int(size * 0.5f), palette::outline, {0.5f, 0.5f}, {0, 0}, {size, size});
    t->outline = Color(1, 1, 1, 0.4f);
    return o;
}

// What sets one booster apart from the other on screen. The key is used only to name scene nodes,
// such as "GhostColumn" and "GhostBoosterButton", and is not translated. Caption and hint are
// source texts that pass through Tr when the widgets are built.
struct BoosterLook {
    const char* key;
    const char* caption;
    const char* hint;
    const char* mark;
    Color color;
    int price;
};

// The price comes from GUiManager's constant, so the figure on the button has no second copy here
// to keep in step.
const BoosterLook kGhost{"Ghost", "GHOST", "Other snakes cannot cut you for a while.", "G", kGhostColor,
                         GUiManager::kGhostBoosterPrice};
const BoosterLook kGrow{"Grow", "DOUBLE GROW", "Every pellet gives more length for a while.", "x2", kGrowColor,
                        GUiManager::kDoubleGrowBoosterPrice};

// One half of the popup; returns the stock label and the buy button.
void Column(World& w, GameObject* window, const BoosterLook& look, float x, ui::Text*& count, GameObject*& buy) {
    GameObject* col = Node(w, std::string(look.key) + "Column", window);
    Place(col, {0.5f, 0}, {x, 170}, {560, 560});
    Panel(col, palette::panel);
    Badge(w, col, "Icon", look.color, look.mark, {0.5f, 0}, {0, 30}, 150);
    Label(w, col, "Caption", Tr(look.caption), 50, palette::text, {0.5f, 0}, {0, 190}, {520, 70});
    ui::Text* hint = Label(w, col, "Hint", Tr(look.hint), 32, palette::caption, {0.5f, 0}, {0, 262}, {500, 90});
    // Hints are whole sentences, too long for one line of a 500-wide label.
    hint->wrap = true;
    Label(w, col, "StockCaption", Tr("IN STOCK"), 32, palette::caption, {0.5f, 0}, {-150, 362}, {260, 50},
          ui::TextAnchor::MiddleRight);
    count = Label(w, col, "Count", "0", 56, palette::title, {0.5f, 0}, {60, 356}, {100, 64},
                  ui::TextAnchor::MiddleLeft);
    // Shown behind the buy button; the button hides once the stock is full.
    Label(w, col, "Full", Tr("STOCK FULL"), 40, palette::caption, {0.5f, 1}, {0, -40}, {480, 100});
    // Created after the "Full" label and at the same anchor and offset, so that it covers the
    // label for as long as it is active. Building them the other way round would put the text on
    // top of the button.
    ui::Button* b = MakeButton(w, col, "BuyButton", "", {0.5f, 1}, {0, -40}, {360, 110}, palette::play,
                               palette::playPressed);
    GameObject* coin = Node(w, "Coin", b->gameObject());
    Place(coin, {0, 0.5f}, {40, 0}, {62, 62});
    auto* img = coin->AddComponent<ui::Image>();
    img->setSprite(Art("circle"));
    img->setColor(palette::gold);
    // Lets a press on the coin reach the buy button beneath it.
    img->raycastTarget = false;
    Label(w, b->gameObject(), "Price", std::to_string(look.price), 54, palette::text, {1, 0.5f}, {-40, 0}, {220, 90},
          ui::TextAnchor::MiddleRight);
    // Writes through the reference into the caller's field. The whole object is returned, not just
    // the button component, so that the button can be hidden with its coin and price.
    buy = b->gameObject();
}

}  // namespace

void buildBoosterPopup(World& w, GameObject* menu, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "BoosterPopup", Tr("BOOSTERS"), "", {1280, 940});
    GameObject* window = WindowOf(p);
    // Columns are 560 wide and centred 300 to each side, which leaves 40 between them and 60 to
    // each edge of the 1280-wide window.
    Column(w, window, kGhost, -300, gui->ghostBoosterCountTxtInPopUp, gui->ghostBuyBtn);
    Column(w, window, kGrow, 300, gui->growBoosterCountTxtInpoUp, gui->growBuyBtn);
    // Works only after both Column calls, which fill ghostBuyBtn and growBuyBtn.
    gui->ghostBuyBtn->GetComponent<ui::Button>()->addListener([gui] { gui->BuyGhostBooster(); });
    gui->growBuyBtn->GetComponent<ui::Button>()->addListener([gui] { gui->BuyDoubleGrowBooster(); });
    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CLOSE"), {0.5f, 1}, {0, -40}, {420, 110},
                                   palette::action, palette::actionPressed);
    close->addListener([p] { p->SetActive(false); });
    p->SetActive(false);

    // The menu's control shows the stock of each booster beside its mark.
    GameObject* open = menuSideButton(w, menu, "BoostersButton", "", 1);
    Label(w, open, "Caption", Tr("BOOSTERS"), 36, palette::text, {0.5f, 0}, {0, 4}, {340, 46});
    Badge(w, open, "GhostIcon", kGhostColor, kGhost.mark, {0, 1}, {30, -8}, 54);
    // A separate label from the one in the popup: each booster has its own count field for the
    // menu, the popup and the match.
    gui->ghostBoosterCountTxtInMain =
        Label(w, open, "GhostCount", "0", 44, palette::text, {0, 1}, {96, -8}, {70, 54}, ui::TextAnchor::MiddleLeft);
    Badge(w, open, "GrowIcon", kGrowColor, kGrow.mark, {1, 1}, {-96, -8}, 54);
    gui->growBoosterCountTxtInMain =
        Label(w, open, "GrowCount", "0", 44, palette::text, {1, 1}, {-30, -8}, {60, 54}, ui::TextAnchor::MiddleRight);
    // Counts and buy buttons are brought up to date before the popup becomes visible, so it does
    // not open with the state of its last showing.
    open->GetComponent<ui::Button>()->addListener([p, gui] {
        gui->ShowBoosterCounts();
        gui->SetBoostersBtn();
        p->SetActive(true);
    });
}

void buildBoosterHud(World& w, GameObject* hud, GUiManager* gui) {
    // Describes one in-match button. The count and bar members are references to GUiManager's
    // pointers, so assigning them in the loop fills the manager's fields. The use member is a
    // pointer to the method that a press runs.
    struct Slot {
        const BoosterLook& look;
        float x;
        ui::Text*& count;
        ui::Image*& bar;
        void (GUiManager::*use)();
    } slots[] = {
        {kGhost, -240, gui->ghostBoosterCountTxtInGame, gui->ghostBoosterTimeImage, &GUiManager::UseGhostBooster},
        {kGrow, -50, gui->growBoosterCountTxtInGame, gui->growBoosterTimeImage, &GUiManager::UseDoubleGrowBooster},
    };
    for (Slot& s : slots) {
        GameObject* o = Node(w, std::string(s.look.key) + "BoosterButton", hud);
        // Placed from the right edge of the HUD: the buttons are 150 wide and 190 apart, leaving
        // 40 between them.
        Place(o, {1, 1}, {s.x, -430}, {150, 150});
        auto* back = o->AddComponent<ui::Image>();
        back->setSprite(Art("circle"));
        back->setColor(Color::rgb(0x0b1d2b, 0.7f));
        auto* button = o->AddComponent<ui::Button>();
        button->targetGraphic = back;
        // Same colour as the disc was given above, so the button looks alike before and after its
        // first press.
        button->normalColor = Color::rgb(0x0b1d2b, 0.7f);
        button->pressedColor = Color::rgb(0x0b1d2b, 0.9f);
        // Copies the method pointer into the listener. The slots array is gone when this function
        // returns, so capturing s by reference would leave the listener with a dangling reference.
        button->addListener([gui, use = s.use] { (gui->*use)(); });
        // The time bar: a ring that empties while the booster runs.
        GameObject* ring = Node(w, "TimeBar", o);
        Place(ring, {0.5f, 0.5f}, {0, 0}, {150, 150});
        auto* bar = ring->AddComponent<ui::Image>();
        bar->setSprite(Art("joystick_ring"));
        bar->setColor(s.look.color);
        bar->type = ui::Image::Type::Filled;
        bar->fillMethod = ui::Image::FillMethod::Radial360;
        // The ring covers the entire button and would otherwise take its presses.
        bar->raycastTarget = false;
        s.bar = bar;
        Badge(w, o, "Icon", s.look.color, s.look.mark, {0.5f, 0.5f}, {0, 0}, 104);
        GameObject* chip = Node(w, "Stock", o);
        // The stock chip stands 6 units out past the button's top right corner, clear of the mark
        // in the middle.
        Place(chip, {1, 0}, {6, -6}, {64, 64});
        auto* chipImg = chip->AddComponent<ui::Image>();
        chipImg->setSprite(Art("circle"));
        chipImg->setColor(palette::danger);
        chipImg->raycastTarget = false;
        s.count = Label(w, chip, "Count", "0", 38, palette::text, {0.5f, 0.5f}, {0, 0}, {64, 64});
    }
}
