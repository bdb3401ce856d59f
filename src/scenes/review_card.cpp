/*
 * Builds the review card on a root canvas of its own and returns its parts. No listener is
 * attached here: the caller gets the buttons to wire and the star glyphs to recolour. Entry n - 1
 * of both arrays belongs to star n.
 */
#include "scenes/review_card.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "scenes/ui_kit.h"

using namespace engine;
using namespace kit;

ReviewCard buildReviewCard(World& w) {
    ReviewCard card;
    GameObject* root = Node(w, "ReviewCard", nullptr);
    root->AddComponent<ui::Canvas>()->sortingOrder = 40;  // over the menus and popups
    Stretch(root);
    card.root = root;

    GameObject* popup =
        Popup(w, root, "ReviewPopup", Tr("Enjoying Hornsnake?"), Tr("Tap a star to rate the game."), {900, 680});
    GameObject* window = WindowOf(popup);
    // Without a child of this name the title field keeps its initial value.
    if (Transform* t = window->transform.find("Title")) card.title = t->gameObject()->GetComponent<ui::Text>();

    constexpr float kStep = 150;
    for (int i = 0; i < 5; ++i) {
        ui::Button* star = MakeButton(w, window, "Star" + std::to_string(i + 1), "\u2605", {0.5f, 0},
                                      {(float(i) - 2) * kStep, 340}, {130, 130}, palette::panel, palette::panelSolid);
        // Neither lookup is checked, so this relies on MakeButton giving the button a child named
        // Label with a Text on it.
        ui::Text* glyph = star->gameObject()->transform.find("Label")->gameObject()->GetComponent<ui::Text>();
        glyph->fontSize = 96;
        glyph->setColor(palette::locked);
        card.stars[size_t(i)] = star;
        card.starLabels[size_t(i)] = glyph;
    }
    card.notNow = MakeButton(w, window, "NotNowButton", Tr("Not now"), {0.5f, 1}, {0, -45}, {380, 100}, palette::action,
                             palette::actionPressed);
    return card;
}
