/*
 * Builds the menu's level display and mode-lock notes, and the popups that settle a match's
 * experience. The builders create objects once and store the parts that change in the GUiManager,
 * so that it can fill in the numbers and pictures later. The buttons lead out of the popups in two
 * ways: through XpManager, which works out the level, or through GameManager, which handles the
 * doubling request and reloads the scene. Both are looked up at the moment of the click, so
 * neither has to exist while the screens are being built.
 */
#include "scenes/experience_screens.h"

#include "engine/media/particles.h"
#include "match/game_manager.h"
#include "progression/xp_manager.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// The common end of the statistics' continue button and the refusal of the doubling. Both pass
// false, and without an XpManager the click does nothing.
void ApplyExperience(bool isDouble) {
    if (XpManager::instance) XpManager::instance->CalculateXPlevel(isDouble);
}

// Fills the three value pointers of the GUiManager as it builds the rows, then hands over the
// continue button separately from the popup, so the button can be shown or hidden by itself.
void BuildStatistics(World& w, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "StatisticsPopUp", Tr("MATCH OVER"), "", {820, 760});
    GameObject* window = WindowOf(p);
    // Moves the window left to leave room for the experience window. Around the centre this one
    // spans -840 to -20 and the other, 760 wide at +430, spans 50 to 810, which leaves a gap of
    // 70.
    window->GetComponent<ui::RectTransform>()->place({0.5f, 0.5f}, {-430, 0}, {820, 760});
    struct Row {
        const char* name;
        const char* caption;
        // The address of a GUiManager field, so the loop below can store each new label straight
        // into the right member. A further statistic needs only another entry here.
        ui::Text** value;
    } rows[] = {{"EatenMass", "Eaten mass", &gui->eatenMass},
                {"EatenEnemy", "Snakes cut down", &gui->eatenEnemy},
                {"SurvivalTime", "Survival time", &gui->survivalTime}};
    // Rows start at 210, 330 and 450: each is 100 high with 20 between them.
    float y = 210;
    for (const Row& r : rows) {
        GameObject* row = Node(w, r.name, window);
        Place(row, {0.5f, 0}, {0, y}, {720, 100});
        Panel(row, palette::panel);
        Label(w, row, "Caption", Tr(r.caption), 44, palette::caption, {0, 0.5f}, {30, 0}, {420, 80},
              ui::TextAnchor::MiddleLeft);
        *r.value = Label(w, row, "Value", "0", 56, palette::text, {1, 0.5f}, {-30, 0}, {300, 80},
                         ui::TextAnchor::MiddleRight);
        y += 120;
    }
    ui::Button* next = MakeButton(w, window, "ContinueButton", Tr("CONTINUE"), {0.5f, 1}, {0, -40}, {440, 120},
                                  palette::action, palette::actionPressed);
    // Shown only when no experience is due: the match's (zero) experience is applied and
    // the menu comes back.
    next->addListener([] { ApplyExperience(false); });
    gui->statisticsContinueBtn = next->gameObject();
    gui->statisticsPopUp = p;
}

// Offers the two ways to take the experience. The earned amount and both button captions start as
// placeholders and are reached through the GUiManager.
void BuildDoubleXp(World& w, GameObject* canvas, GUiManager* gui) {
    // No backdrop of its own: it sits beside the statistics, over their dimming.
    GameObject* p = Node(w, "DoubleXpPopup", canvas);
    p->tag = kScreenTag;
    Stretch(p);
    GameObject* window = Node(w, "Window", p);
    Place(window, {0.5f, 0.5f}, {430, 0}, {760, 760});
    Panel(window, palette::panelSolid, true);
    Label(w, window, "Title", Tr("EXPERIENCE"), 68, palette::title, {0.5f, 0}, {0, 80}, {700, 100});
    gui->earnedXPTxtOnDoublePopup =
        Label(w, window, "Earned", "+0 XP", 96, palette::text, {0.5f, 0}, {0, 190}, {700, 120});

    Label(w, window, "WatchCaption", Tr("Watch a video"), 38, palette::caption, {0.5f, 0}, {0, 320}, {700, 50});
    ui::Button* yes = MakeButton(w, window, "WatchButton", "+0", {0.5f, 0}, {0, 380}, {520, 120}, palette::play,
                                 palette::playPressed);
    // Accepting applies no experience here; it only passes the request to the GameManager.
    // Refusing, below, applies the plain amount at once.
    yes->addListener([] {
        if (GameManager::instance) GameManager::instance->AskDoubleExperience();
    });
    gui->yesDoubleXpTxt = CaptionOf(yes);
    ui::Button* no = MakeButton(w, window, "NoThanksButton", "+0", {0.5f, 1}, {0, -50}, {360, 100}, palette::locked,
                                palette::panel);
    no->addListener([] { ApplyExperience(false); });
    gui->noDoubleXpTxt = CaptionOf(no);
    Label(w, window, "NoCaption", Tr("No, thanks"), 32, palette::caption, {0.5f, 1}, {0, -160}, {500, 44});
    gui->doubleXpPopup = p;
}

// Builds the level-up window with its coin reward, the preview of the next skin and the coin
// burst. The parts are stored one by one, since what is shown depends on the level reached.
void BuildLevelReached(World& w, GameObject* canvas, GameObject* camera, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "PopUpXpLevelReached", Tr("LEVEL UP!"), "", {900, 760});
    GameObject* window = WindowOf(p);
    // The star and the earned skin take the same 170 by 170 spot, so showing both at once would
    // lay one over the other. The star is kept as an object to switch, the skin as an image whose
    // sprite can change.
    gui->xpLevelStarImage = Picture(w, window, "Star", Art("star"), {0.5f, 0}, {0, 200}, {170, 170})->gameObject();
    gui->earnedSkinImage = Picture(w, window, "EarnedSkin", Art("circle"), {0.5f, 0}, {0, 200}, {170, 170});
    gui->reachedXpLevelText = Label(w, window, "Level", "1", 90, palette::text, {0.5f, 0}, {0, 225}, {300, 120});
    gui->reachedXpLevelText->outline = Color(0, 0, 0, 0.8f);

    GameObject* reward = Node(w, "Reward", window);
    Place(reward, {0.5f, 0}, {0, 385}, {420, 90});
    Panel(reward, palette::panel);
    Picture(w, reward, "Coin", Art("circle"), {0, 0.5f}, {30, 0}, {60, 60})->setColor(palette::gold);
    gui->rewordForNewXpLevelText =
        Label(w, reward, "Value", "50", 60, palette::gold, {1, 0.5f}, {-30, 0}, {240, 80}, ui::TextAnchor::MiddleRight);

    GameObject* next = Node(w, "NextSkin", window);
    Place(next, {0.5f, 0}, {0, 480}, {800, 150});
    // The whole group is kept, so caption, level, picture and steps can be hidden together.
    gui->nextSkinGos = next;
    Label(w, next, "Caption", Tr("Next skin at level"), 38, palette::caption, {0, 0}, {20, 30}, {400, 50},
          ui::TextAnchor::MiddleLeft);
    gui->nextXPSkinText =
        Label(w, next, "Level", "5", 54, palette::title, {0, 0}, {420, 30}, {120, 60}, ui::TextAnchor::MiddleLeft);
    gui->newxtXpSkinImage = Picture(w, next, "Skin", Art("circle"), {1, 0.5f}, {-60, 0}, {150, 150});
    // Five steps at x 40, 130, 220, 310 and 400, each 70 wide with gaps of 20. They are appended
    // from left to right, so index 0 is the first step; building twice into the same GUiManager
    // would append five more.
    for (int i = 0; i < 5; ++i) {
        GameObject* dot = Node(w, "Step" + std::to_string(i + 1), next);
        Place(dot, {0, 1}, {40 + 90.0f * float(i), -40}, {70, 34});
        gui->newSkinProgresImages.push_back(Panel(dot, Color::white()));
    }
    // The steps are built white; these two colours are stored for whoever marks them as reached or
    // still to come.
    gui->newSkinProgresActiveColor = palette::play;
    gui->newSkinProgresPassiveColor = Color(1, 1, 1, 0.18f);

    // Inside the window: the bottom of the screen may hold a banner.
    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CONTINUE"), {0.5f, 1}, {0, -25}, {440, 100}, palette::play,
                                   palette::playPressed);
    close->addListener([] {
        if (GameManager::instance) GameManager::instance->ReloadScene();
    });
    gui->closeBtnLevelReached = close->gameObject();

    // As a child of the camera, 10 units along its z axis, the burst moves with the view.
    GameObject* burst = Node(w, "CoinBurst", camera);
    burst->transform.setLocalPosition({0, 0, 10});
    auto* ps = burst->AddComponent<ParticleSystem>();
    // Must stay off, or the coins would fly when the scene starts instead of when a level is
    // reached.
    ps->playOnAwake = false;
    ps->burstCount = 40;
    ps->speedMin = 3;
    ps->speedMax = 9;
    ps->sizeMin = 0.25f;
    ps->sizeMax = 0.5f;
    ps->startColor = palette::gold;
    // The same gold with zero alpha, so the coins fade without changing hue.
    ps->endColor = Color(palette::gold.r, palette::gold.g, palette::gold.b, 0);
    ps->sprite = Art("circle");
    gui->coinParticleNewXpLevel = ps;
    gui->popUpxpLevelReached = p;
}

}  // namespace

// Lays out the badge, the bar and the two numbers under it; the starting "1" and "0" are
// placeholders for the values written later through the GUiManager.
void buildExperienceDisplay(World& w, GameObject* menu, GUiManager* gui) {
    GameObject* box = Node(w, "Experience", menu);
    Place(box, {0, 0}, {30, 30}, {560, 130});
    Panel(box, palette::panel);
    GameObject* badge = Node(w, "Badge", box);
    Place(badge, {0, 0.5f}, {15, 0}, {110, 110});
    auto* circle = badge->AddComponent<ui::Image>();
    circle->setSprite(Art("circle"));
    circle->setColor(palette::action);
    circle->raycastTarget = false;
    gui->currentXpLevelText = Label(w, badge, "Level", "1", 58, palette::text, {0.5f, 0.5f}, {0, 0}, {110, 100});
    Label(w, box, "Caption", Tr("LEVEL"), 30, palette::caption, {0, 0}, {145, 14}, {200, 40}, ui::TextAnchor::MiddleLeft);
    gui->currentInterXpProgresImage =
        Bar(w, box, "Progress", {0, 0}, {145, 58}, {390, 30}, Color::rgb(0x06121c, 0.8f), palette::title);
    gui->currentInterXpText =
        Label(w, box, "Xp", "0", 30, palette::text, {0, 1}, {145, -8}, {190, 40}, ui::TextAnchor::MiddleLeft);
    gui->nextXpLevelText =
        Label(w, box, "Next", "0", 30, palette::caption, {1, 1}, {-25, -8}, {190, 40}, ui::TextAnchor::MiddleRight);
}

void buildModeLockLabels(World& w, GameObject* menu, GUiManager* gui) {
    // The constant is the last level that is still locked, so the note names the one after it: a
    // value of 4 would read as level 5.
    const std::string note = Tr("Unlocks at level") + " " + std::to_string(GUiManager::kLockedUpToLevel + 1);
    // Under the two controls, which sit either side of the quick match.
    gui->unlockLabel =
        Label(w, menu, "TournamentLock", note, 34, palette::caption, {0.5f, 0.6f}, {-560, 105}, {440, 50})->gameObject();
    gui->unlockBRLabel =
        Label(w, menu, "BattleRoyaleLock", note, 34, palette::caption, {0.5f, 0.6f}, {560, 105}, {440, 50})->gameObject();
}

void buildExperiencePopups(World& w, GameObject* canvas, GameObject* camera, GUiManager* gui) {
    // The statistics come before the experience window, which has to lie over their dimming.
    BuildStatistics(w, canvas, gui);
    BuildDoubleXp(w, canvas, gui);
    BuildLevelReached(w, canvas, camera, gui);
}
