/*
 * Builds the match scene in code: the managers, the templates for snakes, pellets and effects, and
 * the user interface, then registers it with the world by name. Small helpers make the sprites and
 * templates, while the main builder creates the objects and stores pointers to them in gm and gui,
 * through which the running match reaches its screens. Creation order carries meaning: early
 * objects are handed to later builders, and a later sibling on the canvas covers an earlier one.
 * The wiring that needs both ends, and the hiding of what must not show at the start, therefore
 * come last.
 */
#include "scenes/main_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arena/collision_system.h"
#include "arena/key_pad_steering.h"
#include "arena/move_joystick.h"
#include "arena/particle_manager.h"
#include "arena/player_fx_manager.h"
#include "arena/pool_manager.h"
#include "art/effect_painter.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/particles.h"
#include "engine/media/resources.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/battle_timer.h"
#include "match/game_manager.h"
#include "match/leaderboard_manager.h"
#include "match/name_script.h"
#include "match/tournament_manager.h"
#include "progression/skin_manager.h"
#include "progression/terrain_manager.h"
#include "progression/xp_manager.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/end_of_match_screens.h"
#include "scenes/leaderboard_screen.h"
#include "scenes/menu_overlays.h"
#include "scenes/pause_menu.h"
#include "scenes/experience_screens.h"
#include "scenes/tournament_screens.h"
#include "scenes/economy_screens.h"
#include "progression/unlock_snake_controller.h"
#include "scenes/skin_shop_screen.h"
#include "scenes/ui_kit.h"
#include "services/screenshot.h"
#include "services/store_review_prompt.h"
#include "services/ad_controller.h"
#include "services/ad_network_manager.h"
#include "services/analytics_manager.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"
#include "ui/vibration_manager.h"

using namespace engine;
using namespace kit;

namespace {

// Painted once: every match loads the scene again.
void RegisterArtSprites() {
    // The list remembers the names painted last time. std::all_of is true for an empty list, so
    // the emptiness check is what lets the first call paint. If a single name is no longer
    // registered, the whole set is painted again, but names that are still registered are skipped
    // in the loop, so their existing Sprite objects are not replaced.
    static std::vector<std::string> painted;
    if (!painted.empty() && std::all_of(painted.begin(), painted.end(), Resources::hasSprite)) return;
    painted.clear();
    for (art::NamedImage& n : art::paintEffectSprites()) {
        painted.push_back(n.name);
        if (Resources::hasSprite(n.name)) continue;
        // Only the image is moved out of n; its name stays valid and is still read below for the
        // border and the registration.
        auto s = Sprite::make(n.name, std::move(n.image), 64);
        // The panel sprite alone gets a slice border, the same on each side, so that it can be
        // drawn at many sizes without stretching its edges.
        if (n.name == "panel")
            for (int& b : s->border) b = art::kPanelSliceBorder;
        Resources::addSprite(n.name, s);
    }
}

// ---------------------------------------------------------------- arena templates

std::shared_ptr<AnimationClip> HornBite(float sign) {
    // The keys are pairs of time and angle. For sign 1 the horn turns to 34 at 0.12, swings past
    // rest to -6 at 0.24 and is back at 0 at 0.36; for sign -1 the angles are mirrored. The last
    // key falls on the clip's length and equals the first, so a replay starts without a jump.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = sign > 0 ? "boynuz_right" : "boynuz_left";
    clip->length = 0.36f;
    clip->rotation = {{0.0f, 0.0f}, {0.12f, 34.0f * sign}, {0.24f, -6.0f * sign}, {0.36f, 0.0f}};
    return clip;
}

// A head: its sprite, then the two horns as children 0 and 1 (right, left).
GameObject* MakeHead(World& w, const std::string& name, int hornOrder) {
    GameObject* head = w.createTemplate(name);
    head->AddComponent<SpriteRenderer>();
    auto right = HornBite(1);
    auto left = HornBite(-1);
    const char* names[2] = {"Boynuz1", "Boynuz2"};
    // Creation order gives the horns their child indexes, so anything else put on a head has to be
    // added after this function returns. For i = 0 side is 1 and the horn sits at x = 0.26; for i
    // = 1 it sits at -0.26 and flipX mirrors its drawing, matching the clip with the opposite
    // sign.
    for (int i = 0; i < 2; ++i) {
        GameObject* horn = Node(w, names[i], head);
        float side = i == 0 ? 1.0f : -1.0f;
        horn->transform.setLocalPosition({0.26f * side, 0.28f, 0});
        auto* sr = horn->AddComponent<SpriteRenderer>();
        sr->sortingOrder = hornOrder;
        sr->flipX = i == 1;
        auto* anim = horn->AddComponent<Animation>();
        anim->clip = i == 0 ? right : left;
        anim->turnAtDraw = true;  // only drawings read a horn's turn
    }
    return head;
}

// Makes a tinted circle that starts hidden, so whoever holds the returned pointer must activate it
// to show the effect. Its sorting order of 98 is just below the 99 of the bots' horns and far
// below the 4000 of the player's.
GameObject* MakeEffectObject(World& w, GameObject* parent, const std::string& name, Color color, float size) {
    GameObject* o = Node(w, name, parent);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = Art("circle");
    sr->color = color;
    sr->sortingOrder = 98;
    o->transform.setLocalScale({size, size, 1});
    o->SetActive(false);
    return o;
}

// The template's name and its sprite are separate arguments because they need not match: the
// template egg2, for one, is drawn with the sprite egg4.
GameObject* MakePellet(World& w, const std::string& name, const char* sprite) {
    GameObject* egg = w.createTemplate(name);
    egg->tag = "Food";
    auto* sr = egg->AddComponent<SpriteRenderer>();
    sr->sprite = Art(sprite);
    sr->sortingOrder = 2;
    // Big enough to read at a glance on a phone; the grid entry keeps its own size.
    egg->transform.setLocalScale({1.7f, 1.7f, 1});
    return egg;
}

// Speed, life and size are upper limits, and the lower ones are fixed shares of them: 0.4 of the
// speed and 0.6 of the other two. EatEffect with speed 2.2, life 0.45 and size 0.22 thus ranges
// over 0.88 to 2.2, 0.27 to 0.45 and 0.132 to 0.22. With playOnAwake set, a copy needs no separate
// call to start.
GameObject* MakeBurst(World& w, const std::string& name, int count, float speed, float life, float size, Color from,
                      Color to) {
    GameObject* fx = w.createTemplate(name);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burstCount = count;
    ps->speedMin = speed * 0.4f;
    ps->speedMax = speed;
    ps->lifetimeMin = life * 0.6f;
    ps->lifetimeMax = life;
    ps->sizeMin = size * 0.6f;
    ps->sizeMax = size;
    ps->startColor = from;
    ps->endColor = to;
    ps->sprite = Art("particle");
    ps->playOnAwake = true;
    return fx;
}

}  // namespace

// Runs from top to bottom with no early exit, and each step may use what the earlier ones stored
// in gm, gui or tournament. The loop at the end calls SetActive on its pointers without a null
// check, so every builder whose field is listed there must have filled it by then. When a screen
// is removed, its entry in that list has to go too.
void buildMainScene(World& w) {
    RegisterArtSprites();

    // The match clock ticks before the driver reads it, so the red timer and the boss
    // battle come in the frame in which their second is reached. The driver comes next:
    // its Awake sets GameManager::instance for everyone else.
    auto* timer = Node(w, "BattleTimer", nullptr)->AddComponent<BattleTimer>();
    GameObject* gmObj = Node(w, "GameManager", nullptr);
    auto* gm = gmObj->AddComponent<GameManager>();

    GameObject* camObj = Node(w, "Main Camera", nullptr);
    camObj->transform.setPosition({50, 50, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 9;
    cam->backgroundColor = Color::rgb(0x14324a);
    gm->myCamera = cam;

    // Persistent managers keep the first copy; a later one removes itself.
    Node(w, "InitManager", nullptr)->AddComponent<InitManager>();
    Node(w, "AdNetworkManager", nullptr)->AddComponent<AdNetworkManager>();
    Node(w, "AnalyticsManager", nullptr)->AddComponent<AnalyticsManager>();
    Node(w, "AudioManager", nullptr)->AddComponent<AudioManager>();
    Node(w, "VibrationManager", nullptr)->AddComponent<VibrationManager>();
    Node(w, "Screenshot", nullptr)->AddComponent<Screenshot>();

    // These managers are kept in locals because later builders take them: skinManager goes to the
    // shop and the unlock popup, xp to the battle royale display.
    auto* skinManager = Node(w, "SkinManager", nullptr)->AddComponent<SkinManager>();
    auto* xp = Node(w, "XpManager", nullptr)->AddComponent<XpManager>();
    auto* terrain = Node(w, "TerrainManager", nullptr)->AddComponent<TerrainManager>();
    gm->TerrainManager = terrain;
    // Needs gm, so it follows the driver; the returned manager is passed on to the tournament
    // control, display and screens further down.
    TournamentManager* tournament = buildTournamentManager(w, gm);

    // ---- arena templates
    GameObject* playerHead = MakeHead(w, "PlayerHead", 4000);
    {
        // Only the player's template carries these effects. They become children of the head after
        // both horns, which leaves the horns at indexes 0 and 1.
        auto* fx = playerHead->AddComponent<PlayerFxManager>();
        fx->fx_grow_1 = MakeEffectObject(w, playerHead, "FxGrow1", Color::rgb(0x7dff6a, 0.28f), 1.9f);
        fx->fx_grow_2 = MakeEffectObject(w, playerHead, "FxGrow2", Color::rgb(0xd8ff5c, 0.22f), 2.5f);
        fx->fx_ghost = MakeEffectObject(w, playerHead, "FxGhost", Color::rgb(0xbfe6ff, 0.30f), 2.1f);
    }
    // The bots' horns use order 99 against 4000 for the player's, so where snakes overlap the
    // player's horns are drawn on top.
    GameObject* botHead = MakeHead(w, "BotHead", 99);
    gm->playerTemplate = playerHead;
    gm->botTemplate = botHead;

    // The body part's renderer gets no sprite here, unlike the two templates after it, which start
    // with one. All three are handed to the pool just below.
    GameObject* bodyPart = w.createTemplate("BodyPart");
    bodyPart->AddComponent<SpriteRenderer>();
    GameObject* eatable = w.createTemplate("EatableObject");
    eatable->AddComponent<SpriteRenderer>()->sprite = Art("egg4");
    GameObject* ejected = w.createTemplate("EjectedMass");
    ejected->AddComponent<SpriteRenderer>()->sprite = Art("egg1");

    GameObject* poolObj = Node(w, "PoolManager", nullptr);
    auto* pool = poolObj->AddComponent<poolManager>();
    pool->bodyPart = bodyPart;
    pool->eatableObject = eatable;
    pool->ejectedMass = ejected;

    GameObject* collisionObj = Node(w, "CollisionSystem", nullptr);
    auto* collision = collisionObj->AddComponent<CollisionSystem>();
    // Four templates share two drawings: egg1 and egg3 use the sprite egg1, egg2 and egg4 use the
    // sprite egg4.
    collision->egg1 = MakePellet(w, "egg1", "egg1");
    collision->egg2 = MakePellet(w, "egg2", "egg4");
    collision->egg3 = MakePellet(w, "egg3", "egg1");
    collision->egg4 = MakePellet(w, "egg4", "egg4");

    GameObject* particlesObj = Node(w, "ParticleManager", nullptr);
    auto* particles = particlesObj->AddComponent<ParticleManager>();
    // Both bursts end in a colour with alpha 0, so their particles fade out instead of vanishing
    // at full strength. The kill burst has 36 particles against 8 and is faster, larger and longer
    // lived.
    particles->particleTemplate =
        MakeBurst(w, "EatEffect", 8, 2.2f, 0.45f, 0.22f, Color::rgb(0xfff3b0), Color::rgb(0xffd23f, 0));
    particles->killTemplate =
        MakeBurst(w, "KillEffect", 36, 6.0f, 0.9f, 0.42f, Color::rgb(0xff6b5a), Color::rgb(0xffd23f, 0));

    buildBattleRoyaleZone(w, gm);

    // ---- names over the snakes
    GameObject* nameCanvasObj = Node(w, "NameCanvas", nullptr);
    auto* nameCanvas = nameCanvasObj->AddComponent<ui::Canvas>();
    nameCanvas->renderMode = ui::RenderMode::WorldSpace;
    // One canvas unit is 0.01 world units, so the label's font size of 46 comes to about 0.46
    // units in the arena. Changing the scale resizes every name.
    nameCanvas->worldUnitsPerUnit = 0.01f;
    // The pointer leads into the NameCanvas object itself, so it is valid only as long as that
    // object lives.
    gm->nameCanvas = &nameCanvasObj->transform;
    GameObject* nameLabel = w.createTemplate("NameLabel");
    {
        auto* t = nameLabel->AddComponent<ui::Text>();
        t->fontSize = 46;
        t->color = palette::text;
        t->outline = Color(0, 0, 0, 0.7f);
    }
    gm->nameTxtTemplate = nameLabel;

    // ---- the screen
    GameObject* canvasObj = Node(w, "Canvas", nullptr);
    auto* canvas = canvasObj->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 10;
    Stretch(canvasObj);

    auto* gui = Node(w, "GUiManager", nullptr)->AddComponent<GUiManager>();
    gm->guiManager = gui;
    gui->StoreReviewPrompt = Node(w, "StoreReviewPrompt", nullptr)->AddComponent<StoreReviewPrompt>();

    // Main menu.
    GameObject* menu = Node(w, "MainMenu", canvasObj);
    menu->tag = kScreenTag;
    Stretch(menu);
    // Both gm and gui hold this same object, so hiding it through one hides it for the other. It
    // is not in the list at the end, so this function leaves the menu active while the in-match
    // display is switched off.
    gm->mainMenu = menu;
    gui->mainMenuPanel = menu;
    {
        GameObject* backdrop = Node(w, "Backdrop", menu);
        Stretch(backdrop);
        Fill(backdrop, Color::rgb(0x06121c, 0.35f), false);
    }
    {
        // Anchors are fractions of the parent, with y = 0 at the top and 1 at the bottom. The menu
        // column reads downwards as title 0.2, tagline 0.335, name 0.45, quick match 0.6 and best
        // score 0.8; a new entry needs a free place between these.
        ui::Text* t = Label(w, menu, "Title", "HORNSNAKE", 150, palette::title, {0.5f, 0.2f}, {0, 0}, {1040, 200});
        t->outline = Color(palette::outline.r, palette::outline.g, palette::outline.b, 0.9f);
        Label(w, menu, "Tagline", Tr("Eat. Grow. Cut them down."), 46, palette::text, {0.5f, 0.335f}, {0, 0},
              {1040, 70});
    }
    auto* names = menu->AddComponent<nameScript>();
    gm->names = names;
    {
        ui::InputField* input =
            TextField(w, menu, "NameField", Tr("Your name"), {0.5f, 0.45f}, {0, 0}, {640, 110}, 48);
        input->characterLimit = 16;
        names->nameText = input;
    }
    {
        ui::Button* quick = MakeButton(w, menu, "QuickMatchButton", Tr("QUICK MATCH"), {0.5f, 0.6f}, {0, 0}, {640, 150},
                                       palette::play, palette::playPressed);
        // The driver is looked up when the button is pressed rather than captured, and a press
        // while there is none does nothing.
        quick->addListener([] {
            if (GameManager::instance) GameManager::instance->PlayFastGame();
        });
    }
    buildBattleRoyaleControl(w, menu, gm, gui);
    buildTournamentControl(w, menu, tournament, gui);
    buildExperienceDisplay(w, menu, gui);
    buildModeLockLabels(w, menu, gui);
    {
        GameObject* best = Node(w, "BestScore", menu);
        Place(best, {0.5f, 0.8f}, {0, 0}, {520, 160});
        Panel(best, palette::panel);
        Label(w, best, "Caption", Tr("BEST SCORE"), 36, palette::caption, {0.5f, 0.0f}, {0, 18}, {500, 50});
        // Despite the field's name, this label stands on the main menu. The anchor at y = 1 with
        // offset -14 keeps it 14 units above the panel's bottom edge.
        gui->higheScoreEndGameTxt =
            Label(w, best, "Value", "0", 64, palette::title, {0.5f, 1.0f}, {0, -14}, {500, 80});
    }

    // In-match display.
    GameObject* hud = Node(w, "HUD", canvasObj);
    hud->tag = kScreenTag;
    Stretch(hud);
    gui->InGameMenuPanel = hud;

    // Parent of both touch halves, so that gm->joystick switches steering and dash together.
    GameObject* controls = Node(w, "Joystick", hud);
    Stretch(controls);
    gm->joystick = controls;
    {
        GameObject* area = Node(w, "MoveArea", controls);
        // The steering area is the left half of the screen and DashArea below is the right half.
        // They meet at 0.5 without overlapping, so a touch belongs to one of them only.
        auto* areaRect = Span(area, {0, 0}, {0.5f, 1});
        auto* stick = area->AddComponent<MoveJoystick>();
        GameObject* back = Node(w, "Back", area);
        auto* backRect = Place(back, {0.35f, 0.72f}, {0, 0}, {280, 280});
        backRect->pivot = {0.5f, 0.5f};  // the ring centres on the finger
        auto* ring = back->AddComponent<ui::Image>();
        ring->setSprite(Art("joystick_ring"));
        ring->setColor(Color(1, 1, 1, 0.55f));
        // The ring and the knob are drawings only. With raycastTarget off they do not catch the
        // touch, which goes to MoveArea and its MoveJoystick instead; the dash button's pictures
        // are set the same way.
        ring->raycastTarget = false;
        GameObject* knob = Node(w, "Knob", back);
        auto* knobRect = Place(knob, {0.5f, 0.5f}, {0, 0}, {130, 130});
        auto* knobImg = knob->AddComponent<ui::Image>();
        knobImg->setSprite(Art("joystick_knob"));
        knobImg->setColor(Color(1, 1, 1, 0.85f));
        knobImg->raycastTarget = false;
        stick->movementRange = 100;
        // The stick works on rectangles made after it, so its fields are filled once the ring and
        // knob exist, and only then is it handed to gm.
        stick->buttonBack = backRect;
        stick->buttonKnob = knobRect;
        stick->baseRect = areaRect;
        stick->canvas = canvas;
        gm->_MoveJoystick = stick;
    }
    {
        GameObject* area = Node(w, "DashArea", controls);
        Span(area, {0.5f, 0}, {1, 1});
        auto* dash = area->AddComponent<FireJoystick>();
        dash->isJusrPress = true;
        GameObject* button = Node(w, "DashButton", area);
        // Kept off the bottom-right corner, whatever the screen's height, under the boosters.
        auto* buttonRect = Place(button, {1, 1}, {-77, -166}, {230, 230});
        auto* circle = button->AddComponent<ui::Image>();
        circle->setSprite(Art("circle"));
        circle->setColor(Color::rgb(0xff7a45, 0.8f));
        circle->raycastTarget = false;
        GameObject* icon = Node(w, "Icon", button);
        Place(icon, {0.5f, 0.5f}, {0, 0}, {150, 150});
        auto* iconImg = icon->AddComponent<ui::Image>();
        iconImg->setSprite(Art("dash_icon"));
        iconImg->raycastTarget = false;
        // FireJoystick takes a knob rectangle as well as a back rectangle, which is why the dash
        // button has this child besides its icon.
        GameObject* knob = Node(w, "Knob", button);
        auto* knobRect = Place(knob, {0.5f, 0.5f}, {0, 0}, {100, 100});
        knob->AddComponent<ui::Image>()->raycastTarget = false;
        Label(w, button, "Caption", Tr("DASH"), 34, palette::text, {0.5f, 1.0f}, {0, 40}, {230, 50});
        dash->buttonBack = buttonRect;
        dash->buttonKnob = knobRect;
    }
    {
        GameObject* score = Node(w, "ScorePanel", hud);
        Place(score, {0, 0}, {30, 30}, {400, 170});
        Panel(score, palette::panel);
        Label(w, score, "ScoreCaption", Tr("SCORE"), 30, palette::caption, {0, 0}, {28, 14}, {170, 44},
              ui::TextAnchor::MiddleLeft);
        gui->scoreInGameTxt =
            Label(w, score, "Score", "0", 60, palette::text, {0, 0}, {28, 52}, {190, 80}, ui::TextAnchor::MiddleLeft);
        Label(w, score, "BestCaption", Tr("BEST"), 30, palette::caption, {1, 0}, {-28, 14}, {170, 44},
              ui::TextAnchor::MiddleRight);
        gui->maxScoreInGameTxt = Label(w, score, "MaxScore", "0", 60, palette::title, {1, 0}, {-28, 52}, {190, 80},
                                       ui::TextAnchor::MiddleRight);
    }

    // Groups the leaderboard, the red warning and the timer, so that gm->panelClassic can switch
    // all three at once.
    GameObject* classic = Node(w, "PanelClassic", hud);
    Stretch(classic);
    gm->panelClassic = classic;
    {
        GameObject* board = Node(w, "Leaderboard", classic);
        Place(board, {1, 0}, {-30, 30}, {560, 350});
        Panel(board, palette::panel);
        // The text box stays inside the 560 by 350 panel: 28 + 510 = 538 across and 20 + 310 = 330
        // down. Larger type or more rows need a larger board.
        ui::Text* list = Label(w, board, "List", "", 40, palette::text, {0, 0}, {28, 20}, {510, 310},
                               ui::TextAnchor::UpperLeft);
        auto* lb = board->AddComponent<LeaderboardManager>();
        lb->leaderList = list;
        gm->leaderboard = lb;
    }
    // The red warning: a rim around the timer and the large countdown of the last seconds.
    // The boss battle hides it, so the large "0:00" does not stay over the boss arena.
    GameObject* red = Node(w, "RedTimer", classic);
    Stretch(red);
    gm->redTimer = red;
    {
        // The rim is 316 by 136 from y = 22, and the timer is 300 by 120 from y = 30, so 8 units
        // of red show on each side. Move or resize one and the other has to follow.
        GameObject* rim = Node(w, "Rim", red);
        Place(rim, {0.5f, 0}, {0, 22}, {316, 136});
        Panel(rim, Color::rgb(0xe8413c, 0.92f));
        Label(w, rim, "Warning", Tr("BOSS INCOMING"), 34, palette::text, {0.5f, 1.0f}, {0, 40}, {520, 56});
    }
    ui::Text* bigTimer = Label(w, red, "BigTimer", "", 240, Color::rgb(0xfff1f0), {0.5f, 0.42f}, {0, 0},
                               {800, 320});
    bigTimer->outline = Color::rgb(0xb3261e, 0.9f);
    // A sibling of RedTimer, not a child, so the clock stays when the warning is hidden. It is
    // created later and so covers the middle of the rim.
    GameObject* timerObj = Node(w, "Timer", classic);
    Place(timerObj, {0.5f, 0}, {0, 30}, {300, 120});
    gui->timer = timerObj;
    GameObject* timerBack = Node(w, "Back", timerObj);
    Stretch(timerBack);
    Panel(timerBack, palette::panel);
    // The text here is only what the label starts with; the label is handed to BattleTimer near
    // the end of this function.
    ui::Text* timerText = Label(w, timerObj, "TimerText", "1:30", 72, palette::text, {0.5f, 0.5f}, {0, 0}, {300, 120});

    buildBattleRoyaleHud(w, hud, canvasObj, gm, xp);
    buildBoosterHud(w, hud, gui);

    {
        GameObject* skull = Node(w, "Skull", hud);
        Place(skull, {0.5f, 0.24f}, {0, 0}, {170, 170});
        auto* img = skull->AddComponent<ui::Image>();
        img->setSprite(Art("skull"));
        img->raycastTarget = false;
        img->preserveAspect = true;
        gm->skull = skull;
    }

    // Coins.
    gui->coinCountTxt = CoinPanel(w, canvasObj, "CoinInterface", {1, 0}, {-30, 30}, {320, 110}, 58);
    gui->coinCountTxt->setText("50");
    // CoinPanel returns the text, not the panel, so the panel is reached as the parent of the
    // text's object. This holds only while the text is a direct child of the panel.
    gui->coinInterface = gui->coinCountTxt->gameObject()->parentObject();

    // Fades and banners.
    {
        // Created after the menu, the in-match display and the coin panel, so the fade covers all
        // of them. The popups come later still and lie above it.
        GameObject* fader = Node(w, "Fader", canvasObj);
        Stretch(fader);
        Fill(fader, Color::rgb(0x0b1d2b), true);
        Label(w, fader, "Text", Tr("GET READY"), 110, palette::title, {0.5f, 0.5f}, {0, 0}, {1400, 200});
        gm->fader = fader;
    }
    {
        GameObject* boss = Node(w, "FaderBossFight", canvasObj);
        Stretch(boss);
        Fill(boss, Color::rgb(0x3a0b12, 0.9f), true);
        ui::Text* t = Label(w, boss, "Title", Tr("BOSS FIGHT!"), 170, Color::rgb(0xffe3df), {0.5f, 0.45f}, {0, 0},
                            {1600, 240});
        t->outline = Color::rgb(0xe8413c, 0.9f);
        Label(w, boss, "Hint", Tr("Cut the BOSS to win the match"), 52, palette::text, {0.5f, 0.6f}, {0, 0},
              {1400, 90});
        gm->faderBossFight = boss;
    }
    {
        // Unlike the two faders this is a banner of 1150 by 230, so the arena stays visible around
        // it.
        GameObject* win = Node(w, "WinBoss", canvasObj);
        Place(win, {0.5f, 0.32f}, {0, 0}, {1150, 230});
        Panel(win, palette::gold);
        ui::Text* t = Label(w, win, "Text", Tr("BOSS DEFEATED!"), 110, Color::rgb(0x4a2a00), {0.5f, 0.5f}, {0, 0},
                            {1100, 200});
        t->outline = Color(1, 1, 1, 0.5f);
        gm->winBoss = win;
    }

    // Popups.
    auto* ads = Node(w, "adController", nullptr)->AddComponent<adController>();
    {
        GameObject* p = Popup(w, canvasObj, "DoubleMassPopup", Tr("READY TO PLAY?"),
                              Tr("Watch a short video to start much longer, or just play."), {1000, 660});
        ui::Button* rewarded = MakeButton(w, p, "RewardedStartButton", Tr("WATCH VIDEO: BIG START"), {0.5f, 0.5f},
                                          {0, 110}, {760, 120}, palette::gold, Color::rgb(0xc99a22));
        // This press only asks for the video. It neither hides the popup nor starts the fade, as
        // the plain button does.
        rewarded->addListener([ads] { ads->ShowIncentivizedAdForDoubleMass(); });
        ui::Button* plain = MakeButton(w, p, "PlainStartButton", Tr("PLAY"), {0.5f, 0.5f}, {0, 250}, {400, 100},
                                       palette::play, palette::playPressed);
        // The popup is hidden first, even when there is no driver, and the fade is then requested
        // from whichever driver is current.
        plain->addListener([p] {
            p->SetActive(false);
            if (GameManager::instance) GameManager::instance->ShowFader(false);
        });
        gm->doubleMassPopup = p;
    }
    {
        GameObject* p =
            Popup(w, canvasObj, "NoInternetPopup", Tr("NO INTERNET"), Tr("Check your connection and try again."));
        ui::Button* close = MakeButton(w, p, "CloseButton", Tr("OK"), {0.5f, 0.5f}, {0, 150}, {400, 130},
                                       palette::action, palette::actionPressed);
        close->addListener([p] { p->SetActive(false); });
        gm->noInternetPopup = p;
    }
    {
        // Sits left of the coin panel: the panel's right edge is 30 from the screen's and it is
        // 320 wide, so it ends at 350, and this button begins at 380. Being a child of the menu,
        // it disappears with it.
        ui::Button* video = MakeButton(w, menu, "FreeCoinsButton", Tr("+25 FREE"), {1, 0}, {-380, 30}, {320, 100},
                                       palette::gold, Color::rgb(0xc99a22));
        video->addListener([ads] { ads->ShowIncentivizedAdForCoin(); });
        gui->videoButton = video->gameObject();

        GameObject* p = Popup(w, canvasObj, "EarnedCoinPopup", Tr("+25 COINS"), Tr("Thanks for watching! Spend them in the shop."));
        GameObject* burst = Node(w, "CoinBurst", p);
        // A size of zero is enough, since the node serves as the centre from which the coins are
        // placed and as the one handle for showing them together.
        Place(burst, {0.5f, 0.5f}, {0, -40}, {0, 0});
        for (int i = 0; i < 10; ++i) {
            GameObject* coin = Node(w, "Coin" + std::to_string(i), burst);
            // The step is a tenth of a full turn in radians, so ten coins spread evenly over an
            // ellipse of half-axes 700 and 400. Coin 0 lands at (700, 0), coin 1 near (566, 235)
            // and coin 5 near (-700, 0). Another number of coins needs another step.
            float a = float(i) * 0.6283185f;
            Place(coin, {0.5f, 0.5f}, {std::cos(a) * 700.0f, std::sin(a) * 400.0f}, {70, 70});
            auto* img = coin->AddComponent<ui::Image>();
            img->setSprite(Art("circle"));
            img->setColor(palette::gold);
            img->raycastTarget = false;
        }
        ui::Button* close = MakeButton(w, p, "CloseButton", Tr("GREAT"), {0.5f, 0.5f}, {0, 150}, {400, 130},
                                       palette::play, palette::playPressed);
        // Closing goes through gui instead of a plain SetActive, because gui holds the coin burst
        // as well as the popup.
        close->addListener([gui] { gui->CloseEarnedCoinPopUp(); });
        gui->earndCoinPopUp = p;
        gui->coinParticleEarndVideo = burst;
    }
    {
        GameObject* l = Node(w, "Loader", canvasObj);
        l->tag = kScreenTag;
        Stretch(l);
        Fill(l, palette::dim, true);
        Label(w, l, "Text", Tr("Connecting..."), 64, palette::text, {0.5f, 0.5f}, {0, 0}, {1000, 120});
        gm->loader = l;
    }

    // The order of these calls is the order of covering among siblings on the canvas. A new popup
    // belongs before the loading panel, and one that must lie over another has to be built after
    // it.
    buildBattleRoyaleSearchPopup(w, canvasObj, gm);
    buildBattleRoyaleResultPopup(w, canvasObj, gui);
    buildRoulettePopup(w, canvasObj, gui);
    buildLocationProgressPopup(w, canvasObj, gui);
    buildLeaderboardScreen(w, canvasObj, menu);
    buildTournamentHud(w, hud, gm, tournament);
    buildPauseMenu(w, hud, gui);  // last on the HUD, so it covers the rest
    buildExperiencePopups(w, canvasObj, camObj, gui);
    buildTournamentScreens(w, canvasObj, gm, tournament);
    buildUpgradeScreen(w, menu, canvasObj);
    buildBoosterPopup(w, menu, canvasObj, gui);
    buildSettingsScreen(w, menu, canvasObj);
    buildMenuSwitches(w, menu);
    // The loop below finds the skin, upgrade and booster buttons by name among the menu's
    // children, so the builders that add them must have run. A name that is not found is skipped
    // without a message, so a renamed button would simply no longer be hidden.
    buildSkinShop(w, menu, canvasObj, gui, skinManager);
    // The builder returns an object that holds the controller, and gui keeps only its UnlockSnake
    // member.
    gui->UnlockSnake = buildUnlockSnakePopup(w, canvasObj, *skinManager)->UnlockSnake;
    buildRateUsPopup(w, canvasObj, menu, gui);
    buildEarnedXpBadge(w, menu, gui);
    buildLoadingPanel(w, canvasObj, gui);

    // A first-time player meets the name, the modes, the settings and the leaderboard; the
    // shop, the upgrades and the boosters come once there is a match behind them.
    for (const char* name : {"UpgradesButton", "BoostersButton", "SkinButton"})
        if (Transform* t = menu->transform.find(name)) gui->objToHide.push_back(t->gameObject());

    // BattleTimer was created first for the sake of its tick order, long before its labels
    // existed, so the two are joined only here.
    timer->timerUI = timerText;
    timer->bigTimerUI = bigTimer;

    // What a fresh scene hides until the match asks for it.
    for (GameObject* o : {gm->redTimer, gm->skull, gm->fader, gm->faderBossFight, gm->winBoss, gm->doubleMassPopup,
                          gm->noInternetPopup, gui->earndCoinPopUp, gm->loader, gui->timer, gm->panelBR, hud,
                          gui->statisticsPopUp,
                          gui->doubleXpPopup, gui->popUpxpLevelReached, gm->tournamentUI, gm->currentRoundPopup,
                          gm->revivePopup, gm->tournamentEndPopup, tournament->mainScreen,
                          tournament->tournamentRoundPopup})
        o->SetActive(false);
}

// Only records the builder under the name "main"; nothing is built by this call itself. Code that
// loads the scene has to use the same name.
void registerGameScenes(World& world) {
    world.registerScene("main", buildMainScene);
    // Keys and pads steer through the on-screen controls.
    KeyPadSteering::instance().reset();
    // Added to the world rather than built with the scene, so it is registered once here and not
    // again by every run of buildMainScene. The reset comes first because the instance is shared
    // and may carry state from earlier use.
    world.addSystem(&KeyPadSteering::instance());
}
