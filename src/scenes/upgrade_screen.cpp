/*
 * Builds the upgrade popup, with one row for each track, and the menu button that opens it. The
 * manager component sits on the popup's root and is handed the labels, buttons and effects of the
 * rows, whose level and price texts start empty. A buy button passes its track number to Upgrade,
 * and opening the popup calls CheckAllUpgrades.
 */
#include "engine/core/world.h"
#include "progression/upgrade_snake_manager.h"
#include "scenes/economy_screens.h"
#include "scenes/ui_kit.h"
#include "ui/ui_burst.h"

using namespace engine;
using namespace kit;

namespace {

// Caption and hint are translation terms; they go through Tr when the row is built.
struct TrackLook {
    const char* caption;
    const char* hint;
    Color color;
};

// Entry 0 is track 1, and so on. The size comes from the manager, so a higher kTracks would leave
// null texts here and run past the four entries of levels and prices below; all three must grow
// together.
const TrackLook kTracks[UpgradeSnakeManager::kTracks] = {
    {"START LENGTH", "A longer snake at the start", Color::rgb(0x2ecc71)},
    {"DASH POWER", "A stronger horned dash", Color::rgb(0xff7a45)},
    {"SPEED", "Your snake moves faster", Color::rgb(0x3d8bd9)},
    {"GROWTH", "More length from every pellet", Color::rgb(0xb36bff)},
};

}  // namespace

// Row 0 sits at 180 and row 1 at 305; with a height of 110 that leaves a gap of 15 between
// buttons.
GameObject* menuSideButton(World& w, GameObject* menu, const char* name, const char* caption, int row) {
    // An empty term would read the catalogue header.
    // A column down the left edge under the experience display, clear of the mode buttons.
    ui::Button* b = MakeButton(w, menu, name, *caption ? Tr(caption) : std::string(), {0, 0},
                               {30, 180.0f + 125.0f * float(row)}, {360, 110}, palette::action, palette::actionPressed);
    return b->gameObject();
}

void buildUpgradeScreen(World& w, GameObject* menu, GameObject* canvas) {
    GameObject* p = Popup(w, canvas, "UpgradePopup", Tr("UPGRADES"), "", {1340, 960});
    GameObject* window = WindowOf(p);
    auto* manager = p->AddComponent<UpgradeSnakeManager>();
    // Pointers to the manager's numbered fields let the loop fill them by index.
    ui::Text** levels[] = {&manager->upgradeLevel_1, &manager->upgradeLevel_2, &manager->upgradeLevel_3,
                           &manager->upgradeLevel_4};
    ui::Text** prices[] = {&manager->upgradePrice_1, &manager->upgradePrice_2, &manager->upgradePrice_3,
                           &manager->upgradePrice_4};
    for (int i = 0; i < UpgradeSnakeManager::kTracks; ++i) {
        const TrackLook& look = kTracks[i];
        GameObject* row = Node(w, "Track" + std::to_string(i + 1), window);
        // Rows start at 190, 340, 490 and 640, and being 136 high they stay 14 apart.
        Place(row, {0.5f, 0}, {0, 190.0f + 150.0f * float(i)}, {1240, 136});
        Panel(row, palette::panel);
        GameObject* chip = Node(w, "Chip", row);
        Place(chip, {0, 0.5f}, {20, 0}, {20, 100});
        Panel(chip, look.color);
        Label(w, row, "Caption", Tr(look.caption), 46, palette::text, {0, 0}, {60, 12}, {520, 64},
              ui::TextAnchor::MiddleLeft);
        Label(w, row, "Hint", Tr(look.hint), 32, palette::caption, {0, 0}, {60, 76}, {520, 48},
              ui::TextAnchor::MiddleLeft);
        *levels[i] = Label(w, row, "Level", "", 48, palette::title, {0.5f, 0.5f}, {140, 0}, {300, 100});
        // Upgrade counts tracks from 1. The listener copies this number, as the loop variable is
        // gone by the time of a press.
        int track = i + 1;
        // The button's own caption stays empty because the coin and price take its place.
        ui::Button* buy = MakeButton(w, row, "BuyButton", "", {1, 0.5f}, {-20, 0}, {330, 110}, palette::play,
                                     palette::playPressed);
        buy->addListener([manager, track] { manager->Upgrade(track); });
        GameObject* coin = Node(w, "Coin", buy->gameObject());
        Place(coin, {0, 0.5f}, {34, 0}, {62, 62});
        auto* coinImg = coin->AddComponent<ui::Image>();
        coinImg->setSprite(Art("circle"));
        coinImg->setColor(palette::gold);
        coinImg->raycastTarget = false;
        *prices[i] = Label(w, buy->gameObject(), "Price", "", 54, palette::text, {1, 0.5f}, {-30, 0}, {210, 90},
                           ui::TextAnchor::MiddleRight);
        // Buttons and effects are added in track order, so index 0 belongs to track 1.
        manager->upgradeButtons.push_back(buy);
        GameObject* burst = Node(w, "Fx", buy->gameObject());
        Stretch(burst);
        auto* fx = burst->AddComponent<UiBurst>();
        fx->color = look.color;
        manager->fx.push_back(fx);
    }
    manager->coinsLabel = CoinPanel(w, window, "Coins", {1, 0}, {-40, 40}, {260, 90}, 50);
    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CLOSE"), {0.5f, 1}, {0, -40}, {420, 110},
                                   palette::action, palette::actionPressed);
    close->addListener([p] {
        p->SetActive(false);
    });
    p->SetActive(false);

    GameObject* open = menuSideButton(w, menu, "UpgradesButton", "UPGRADES", 0);
    open->GetComponent<ui::Button>()->addListener([p, manager] {
        // The check runs at every opening, not just once when the screen is built.
        p->SetActive(true);
        manager->CheckAllUpgrades();
    });
}
