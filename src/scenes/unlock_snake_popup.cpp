/*
 * Builds the popup that offers a skin for watching a video and wires it to its controller. One
 * window holds a skin preview and two panels, the offer and the reward, whose buttons call
 * ShowVideoAd and Close on the controller. The popup is left hidden, and the returned controller
 * holds the pointers to its parts.
 */
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "progression/skin_manager.h"
#include "progression/unlock_snake_controller.h"
#include "scenes/skin_shop_screen.h"
#include "scenes/ui_kit.h"

using namespace engine;
using namespace kit;

UnlockSnakeController* buildUnlockSnakePopup(World& w, GameObject* canvas, const SkinManager& skins) {
    GameObject* p = Popup(w, canvas, "UnlockSnake", "", "", {1100, 940});
    GameObject* window = WindowOf(p);
    // Kept on a node that stays active, so it is there while the popup is hidden.
    auto* c = Node(w, "UnlockSnakeController", nullptr)->AddComponent<UnlockSnakeController>();
    c->UnlockSnake = p;

    // Only the address is kept, so the skin manager has to outlive the controller.
    c->skins = &skins;
    SkinPreview preview = DrawSkinPreview(w, window, 300, 80);
    c->head = preview.kafa;
    c->jaw1 = preview.boynuz1;
    c->jaw2 = preview.boynuz2;
    c->body1 = preview.govde[0];
    c->body2 = preview.govde[1];
    c->body3 = preview.govde[2];
    c->body4 = preview.govde[3];
    c->tail = preview.kuyruk;

    // The popup was made with an empty title and body because each of the two panels brings its
    // own.
    auto panel = [&](const char* name, const std::string& title, const std::string& body) {
        GameObject* o = Node(w, name, window);
        Stretch(o);
        Label(w, o, "Title", title, 76, palette::title, {0.5f, 0}, {0, 80}, {1040, 110});
        Label(w, o, "Body", body, 42, palette::text, {0.5f, 0}, {0, 180}, {1000, 70})->wrap = true;
        return o;
    };
    c->offerPopup = panel("Offer", Tr("NEW SKIN!"), Tr("Watch a video to win this skin"));
    ui::Button* watch = MakeButton(w, c->offerPopup, "WatchButton", Tr("WATCH"), {0.5f, 1}, {-230, -50}, {420, 130},
                                   palette::play, palette::playPressed);
    watch->addListener([c] { c->ShowVideoAd(); });
    ui::Button* decline = MakeButton(w, c->offerPopup, "CloseButton", Tr("NO THANKS"), {0.5f, 1}, {230, -50},
                                     {420, 130}, palette::locked, palette::panelSolid);
    decline->addListener([c] { c->Close(); });

    c->rewardPopup = panel("Reward", Tr("SKIN UNLOCKED!"), Tr("You are wearing it now"));
    ui::Button* ok = MakeButton(w, c->rewardPopup, "CloseButton", Tr("OK"), {0.5f, 1}, {0, -50}, {420, 130},
                                palette::action, palette::actionPressed);
    ok->addListener([c] { c->Close(); });

    // Hides the root only: both panels are still active beneath it, so one has to be chosen before
    // the popup is shown.
    p->SetActive(false);
    return c;
}
