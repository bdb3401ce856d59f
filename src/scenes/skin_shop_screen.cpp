/*
 * Builds the skin shop, its card template and the menu button with a snake on it. Tabs switch
 * between scrolling views, one per skin family; the SkinManager receives the template and each
 * view's content, and no card is added to a view here. DrawSkinPreview lays out the same snake
 * parts for the card and for the menu button, whose images go to the GUiManager. Tabs and views
 * must all exist before the switching listeners are made, because those keep copies of both lists.
 */
#include "scenes/skin_shop_screen.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "progression/items.h"
#include "progression/skin_grid_item.h"
#include "progression/skin_manager.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

constexpr Vec2 kCardSize{400, 700};
// Leaves 32 units over a card's height of 700; the view around it adds 20 more.
constexpr float kGridHeight = 732;
constexpr float kTabsTop = 150;
constexpr float kTabsHeight = 90;
constexpr Color kCardPanel = Color::rgb(0x1d4262, 0.92f);
constexpr Color kUniquePanel = Color::rgb(0x4a2f6b, 0.92f);
// Used for the TAKE OFF button and for the chosen tab.
constexpr Color kWorn = Color::rgb(0xe0a526);
constexpr Color kWornPressed = Color::rgb(0xb07f14);

ui::Image* SkinPart(World& w, GameObject* parent, const char* name, Vec2 pos, float size, bool flip = false) {
    GameObject* o = Node(w, name, parent);
    Place(o, {0.5f, 0}, pos, {size, size});
    auto* img = o->AddComponent<ui::Image>();
    img->raycastTarget = false;
    img->preserveAspect = true;
    // A negative x scale mirrors the picture, which the horn on the other side of the head uses.
    if (flip) o->transform.setLocalScale({-1, 1, 1});
    return img;
}

}  // namespace

SkinPreview DrawSkinPreview(World& w, GameObject* parent, float top, float unit) {
    SkinPreview s;
    // Shorter than a part, so that neighbours overlap by 22 percent: for unit 84 the step is
    // 65.52.
    const float step = unit * 0.78f;
    // Drawn tail first, so each part overlaps the one behind it.
    s.kuyruk = SkinPart(w, parent, "Kuyruk", {0, top + unit * 0.9f + step * 4}, unit);
    // Counts down to draw from tail to head, yet inserts at the front so that the list runs head
    // first: govde[0] is created last. With top 80 and unit 84, part 0 gets the offset 155.6 and
    // part 3 gets 352.16.
    for (int i = 3; i >= 0; --i)
        s.govde.insert(s.govde.begin(),
                       SkinPart(w, parent, ("Govde" + std::to_string(i + 1)).c_str(), {0, top + unit * 0.9f + step * float(i)}, unit));
    // The horns come before the head, so the head draws over them where they meet.
    s.boynuz1 = SkinPart(w, parent, "Boynuz1", {unit * 0.3f, top - unit * 0.05f}, unit * 0.55f);
    s.boynuz2 = SkinPart(w, parent, "Boynuz2", {-unit * 0.3f, top - unit * 0.05f}, unit * 0.55f, true);
    s.kafa = SkinPart(w, parent, "Kafa", {0, top + unit * 0.2f}, unit * 1.1f);
    return s;
}

namespace {

// Looks like a button but has no Button component, so a tap on it calls nothing. The caption
// wraps, which lets a longer reason use the height of the plate.
GameObject* LockedPlate(World& w, GameObject* card, const char* name, const std::string& caption) {
    GameObject* o = Node(w, name, card);
    Place(o, {0.5f, 1}, {0, -24}, {350, 120});
    Panel(o, palette::locked);
    Label(w, o, "Caption", caption, 34, palette::text, {0.5f, 0.5f}, {0, 0}, {330, 110})->wrap = true;
    return o;
}

// Makes one card with the controls for its different states all present. USE, TAKE OFF, BUY and
// the locked plates share the bottom edge, and the level line and the social buttons share the
// place above it. Nothing is switched off here, so the SkinGridItem fields are what a filled card
// has to be sorted out through.
GameObject* CardTemplate(World& w) {
    GameObject* card = w.createTemplate("SkinCard");
    Place(card, {0, 0.5f}, {0, 0}, kCardSize);
    auto* item = card->AddComponent<SkinGridItem>();
    // Index 0 is the plain background and index 1 the one for unique skins; the card starts with
    // the plain one.
    item->panels[0] = kCardPanel;
    item->panels[1] = kUniquePanel;
    item->panel = Panel(card, kCardPanel);

    item->uniqueText = Label(w, card, "UniqueText", Tr("UNIQUE"), 34, palette::title, {0.5f, 0}, {0, 14}, {360, 50})
                           ->gameObject();
    // The tail gets the offset 80 + 75.6 + 4 * 65.52 = 417.68, within the card's height of 700.
    SkinPreview s = DrawSkinPreview(w, card, 80, 84);
    item->kafa = s.kafa;
    item->boynuz1 = s.boynuz1;
    item->boynuz2 = s.boynuz2;
    // The item has a separate field for each body part, so this depends on DrawSkinPreview
    // returning four of them, head first.
    item->govde1 = s.govde[0];
    item->govde2 = s.govde[1];
    item->govde3 = s.govde[2];
    item->govde4 = s.govde[3];
    item->kuyruk = s.kuyruk;

    // Position and size are the same for all three buttons, so that one can stand in for another
    // without the card shifting.
    auto button = [&](const char* name, const std::string& caption, Color c, Color pressed) {
        return MakeButton(w, card, name, caption, {0.5f, 1}, {0, -24}, {350, 110}, c, pressed)->gameObject();
    };
    item->useBtn = button("UseButton", Tr("USE"), palette::play, palette::playPressed);
    item->cancelBtn = button("CancelButton", Tr("TAKE OFF"), kWorn, kWornPressed);
    // Has no caption of its own: the coin and the price label are added on top, and coinTxt is
    // kept so that the price can be written.
    item->buyBtn = button("BuyButton", "", palette::action, palette::actionPressed);
    {
        GameObject* coin = Node(w, "Coin", item->buyBtn);
        Place(coin, {0, 0.5f}, {30, 0}, {62, 62});
        auto* img = coin->AddComponent<ui::Image>();
        img->setSprite(Art("circle"));
        img->setColor(palette::gold);
        img->raycastTarget = false;
        item->coinTxt = Label(w, item->buyBtn, "Price", "", 52, palette::text, {1, 0.5f}, {-30, 0}, {230, 90},
                              ui::TextAnchor::MiddleRight);
    }
    item->lockedBtn = LockedPlate(w, card, "LockedButton", Tr("LOCKED"));
    item->levelTxt = Label(w, card, "LevelText", "", 40, palette::title, {0.5f, 1}, {0, -150}, {360, 56});
    item->lockedAdsBtn = LockedPlate(w, card, "LockedAdsButton", Tr("Won with ads after matches"));
    item->lockedTornament = LockedPlate(w, card, "LockedTournament", Tr("Win a tournament"));

    struct Social {
        // Address of a field in the card's item, so that the loop can store each new button where
        // it belongs.
        GameObject** field;
        const char* name;
        const char* caption;
        Color color;
    };
    const Social socials[] = {{&item->youtube, "YoutubeButton", "Watch our channel", Color::rgb(0xd93025)},
                              {&item->twitter, "TwitterButton", "Follow us", Color::rgb(0x1d9bf0)},
                              {&item->facebook, "FacebookButton", "Like our page", Color::rgb(0x3b5998)}};
    // The same colour is passed twice, so these buttons do not change colour when pressed.
    for (const Social& so : socials)
        *so.field = MakeButton(w, card, so.name, Tr(so.caption), {0.5f, 1}, {0, -150}, {350, 80}, so.color, so.color)
                        ->gameObject();
    return card;
}

// The shop covers the menu's coin display: its own count follows the profile's coins.
class ShopCoins : public engine::ComponentOf<ShopCoins, engine::Behaviour> {
public:
    ui::Text* label = nullptr;
    void Update() override {
        const int coins = Items::coinCountPlayerHas();
        // The text is rewritten when the count changes, not on each frame. With no label the
        // method returns before storing the count, so the text is still due once a label is set.
        if (coins == _shown || !label) return;
        _shown = coins;
        label->setText(std::to_string(coins));
    }
    // Points a clone at its own copy of the label; otherwise it would go on writing to the
    // original's.
    void remapReferences(const engine::CloneMap& m) override { label = m.map(label); }

private:
    // Differs from a count of 0, so a player without coins gets a written 0 on the first update.
    int _shown = -1;
};

struct FamilyTab {
    SkinType type;
    const char* caption;
    const char* name;
};
// The order of entries decides which tab is open at first; the number behind the type decides
// where a tab stands and which of the manager's grids it fills.
const FamilyTab kTabs[] = {{SkinType::premium, "PREMIUM", "Premium"},
                           {SkinType::veteran, "VETERAN", "Veteran"},
                           {SkinType::unique, "UNIQUE", "Unique"},
                           {SkinType::ads, "ADS", "Ads"}};

}  // namespace

void buildSkinShop(World& w, GameObject* menu, GameObject* canvas, GUiManager* gui, SkinManager* skins) {
    GameObject* screen = Node(w, "SkinShop", canvas);
    screen->tag = kScreenTag;
    Stretch(screen);
    Fill(screen, Color::rgb(0x0b1d2b, 0.96f), true);
    ComesAndGoes(screen, nullptr);
    Label(w, screen, "Title", Tr("SKINS"), 80, palette::title, {0.5f, 0}, {0, 20}, {900, 110});
    screen->AddComponent<ShopCoins>()->label = CoinPanel(w, screen, "Coins", {0, 0}, {30, 24}, {300, 100}, 54);

    skins->skinGridTemplate = CardTemplate(w);

    std::vector<GameObject*> views;
    std::vector<ui::Button*> tabs;
    engine::ui::RectTransform** grids[] = {&skins->premiumSkinGrid, &skins->veteranSkinGrid, &skins->uniqueSkinGrid,
                                           &skins->adsSkinGrid};
    for (const FamilyTab& t : kTabs) {
        // Indexes grids, so the types in kTabs must number 0 to 3 in the order of that list. The
        // tab offsets follow from it: -600, -200, 200 and 600.
        int i = int(t.type);
        tabs.push_back(MakeButton(w, screen, std::string(t.name) + "Tab", Tr(t.caption), {0.5f, 0},
                                  {(float(i) - 1.5f) * 400, kTabsTop}, {380, kTabsHeight}, palette::action,
                                  palette::actionPressed));
        // Centred in the room between the tabs and the bottom of the screen, whatever its height.
        GameObject* view = Node(w, std::string(t.name) + "Grid", screen);
        Span(view, {0, 0.5f}, {1, 0.5f});
        auto* rect = view->GetComponent<ui::RectTransform>();
        // The tabs end at 150 + 90 = 240. On a screen 1080 high the room below is centred at 660,
        // which is 120 below the screen's centre at 540.
        rect->anchoredPosition = {0, (kTabsTop + kTabsHeight) / 2};
        // The view is anchored to both sides, so -80 makes it 80 narrower than the screen, while
        // the height is a plain 752.
        rect->sizeDelta = {-80, kGridHeight + 20};
        auto* scroll = view->AddComponent<ui::ScrollRect>();
        scroll->color = Color(0, 0, 0, 0.15f);
        GameObject* content = Node(w, "Content", view);
        // The content starts with no width because it holds no cards yet. The manager gets this
        // object, not the view around it.
        scroll->content = Place(content, {0, 0.5f}, {10, 0}, {0, kGridHeight});
        *grids[i] = scroll->content;
        views.push_back(view);
    }
    // Captures copies, because the lists end with this function while the listeners live on. A
    // copy taken before the loop above had finished would lack the later tabs.
    auto show = [views, tabs](size_t chosen) {
        for (size_t k = 0; k < views.size(); ++k) {
            views[k]->SetActive(k == chosen);
            // The choice is marked by the resting colour; the pressed colour stays the same for
            // chosen and other tabs.
            tabs[k]->normalColor = k == chosen ? kWorn : palette::action;
        }
    };
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->addListener([show, i] { show(i); });
    // Sets the same state as a tap on the first tab, so the other views do not start on top of it.
    show(0);

    ui::Button* close = MakeButton(w, screen, "CloseButton", "X", {1, 0}, {-30, 24}, {100, 100}, palette::danger,
                                   Color::rgb(0xb3261e));
    close->addListener([screen] { screen->SetActive(false); });
    screen->SetActive(false);

    // The main menu's button: the worn skin lying across it.
    ui::Button* open =
        MakeButton(w, menu, "SkinButton", "", {1, 0}, {-30, 160}, {360, 260}, palette::panel, palette::panelSolid);
    GameObject* holder = Node(w, "Snake", open->gameObject());
    Place(holder, {0.5f, 0}, {0, 0}, {300, 210});
    // The same layout in small: the tail gets the offset 10 + 34.2 + 118.56 = 162.76, and its 38
    // units still fit into the holder's 210.
    SkinPreview s = DrawSkinPreview(w, holder, 10, 38);
    gui->skinButtonKafa = s.kafa;
    gui->skinButtonBoynuz1 = s.boynuz1;
    gui->skinButtonBoynuz2 = s.boynuz2;
    gui->skinButtonGovde = s.govde;
    gui->skinButtonKuyruk = s.kuyruk;
    Label(w, open->gameObject(), "Caption", Tr("SKINS"), 44, palette::title, {0.5f, 1}, {0, -14}, {330, 64});
    open->addListener([screen] { screen->SetActive(true); });
}
