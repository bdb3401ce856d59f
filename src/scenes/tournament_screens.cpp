/*
 * Builds the tournament's manager, menu button, HUD panel and popups, and stores the parts that
 * change in TournamentManager and GameManager. buildTournamentManager has to come first, as the
 * other builders take its result. The menu button asks TournamentManager for the main screen;
 * starting, continuing, reviving and finishing go to GameManager. Rewards that exclude each other
 * are stacked in nearly the same place, so the managers' fields are needed to choose the visible
 * one.
 */
#include "scenes/tournament_screens.h"

#include <string>

#include "match/game_manager.h"
#include "match/tournament_manager.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// The coin keeps to the left of the box and the amount is aligned to the right, so a longer number
// grows towards the coin.
GameObject* Coins(World& w, GameObject* parent, const std::string& name, const std::string& amount, Vec2 anchor,
                  Vec2 pos) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, {200, 70});
    Picture(w, o, "Coin", Art("circle"), {0, 0.5f}, {0, 0}, {56, 56})->setColor(palette::gold);
    Label(w, o, "Amount", amount, 46, palette::gold, {1, 0.5f}, {0, 0}, {140, 64}, ui::TextAnchor::MiddleRight);
    return o;
}

// The head of a unique skin, for the rewards that a win pays.
SpriteRef UniqueHead(int number) {
    // Skin numbers count from 1, so 2 picks unique[1]. A number below 1 or beyond the catalogue
    // gives the plain circle instead of reading outside the list.
    const auto& unique = SkinManager::catalogue().unique;
    return number >= 1 && number <= int(unique.size()) ? unique[size_t(number - 1)].Kafa : Art("circle");
}

GameObject* SkinReward(World& w, GameObject* parent, const std::string& name, int skin, Vec2 anchor, Vec2 pos) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, {200, 130});
    Picture(w, o, "Head", UniqueHead(skin), {0.5f, 0}, {0, 0}, {90, 90});
    Label(w, o, "Caption", Tr("NEW SKIN"), 30, palette::title, {0.5f, 1}, {0, 0}, {290, 40});  // wider than the head
    return o;
}

// One of the four round cards side by side, with its title.
GameObject* RoundCard(World& w, GameObject* window, int round, float height, ui::Text** title) {
    GameObject* card = Node(w, "Round" + std::to_string(round), window);
    // Cards are 330 wide and 350 apart: round 1 starts at 60 and round 4 at 1110. The last one
    // ends at 1440, which leaves 60 free in a window 1500 wide, the same as on the left.
    Place(card, {0, 0}, {60 + 350.0f * float(round - 1), 210}, {330, height});
    Panel(card, palette::panel);
    *title = Label(w, card, "Title", "Round " + std::to_string(round), 46, palette::title, {0.5f, 0}, {0, 20},
                   {310, 60});
    return card;
}

// Targets and coin amounts are written into the cards once, while building. What depends on the
// player's progress, such as the titles and the final reward, is reachable through fields of tm.
void BuildMainScreen(World& w, GameObject* canvas, GameManager* gm, TournamentManager* tm) {
    GameObject* p = Popup(w, canvas, "TournamentScreen", Tr("TOURNAMENT"), "", {1500, 800});
    GameObject* window = WindowOf(p);
    // Addresses of the title fields, which RoundCard fills in round order. There are four entries,
    // so kRounds must not exceed 4.
    ui::Text** titles[] = {&tm->roundTxt_1, &tm->roundTxt_2, &tm->roundTxt_3, &tm->roundTxt_4};
    for (int i = 0; i < TournamentManager::kRounds; ++i) {
        int round = i + 1;
        GameObject* card = RoundCard(w, window, round, 380, titles[i]);
        Label(w, card, "Target", std::to_string(TournamentManager::TargetOf(round)), 100, palette::text, {0.5f, 0},
              {0, 80}, {310, 110});
        Label(w, card, "TargetCaption", Tr("kills"), 36, palette::caption, {0.5f, 0}, {0, 185}, {310, 45});
        // With four rounds, 1 to 3 show coins here and round 4 takes the other branch.
        if (round < TournamentManager::kRounds) {
            Coins(w, card, "Reward", std::to_string(TournamentManager::RewardOf(round)), {0.5f, 1}, {0, -40});
        } else {
            // One final reward per number of wins so far: skins 2, 3 and 5, then coins.
            tm->round4Reward_1 = SkinReward(w, card, "FinalReward1", 2, {0.5f, 1}, {0, -20});
            // Laid exactly over the first reward. All four final rewards are created switched on,
            // so they overlap until the fields in tm are used to leave one of them.
            tm->round4Reward_2 = SkinReward(w, card, "FinalReward2", 3, {0.5f, 1}, {0, -20});
            tm->round4Reward_3 = SkinReward(w, card, "FinalReward3", 5, {0.5f, 1}, {0, -20});
            tm->round4Reward_4 = Coins(w, card, "FinalReward4", std::to_string(TournamentManager::RewardOf(round)),
                                       {0.5f, 1}, {0, -40});
        }
    }
    ui::Button* start = MakeButton(w, window, "StartButton", Tr("START"), {0.5f, 1}, {140, -50}, {440, 120},
                                   palette::play, palette::playPressed);
    // Hides the screen before the start, so it is already gone when StartNewTournament puts up
    // anything of its own.
    start->addListener([p, gm] {
        p->SetActive(false);
        gm->StartNewTournament();
    });
    ui::Button* back = MakeButton(w, window, "BackButton", Tr("BACK"), {0.5f, 1}, {-260, -50}, {300, 120},
                                  palette::action, palette::actionPressed);
    back->addListener([p] { p->SetActive(false); });
    tm->mainScreen = p;
}

// There is no button on this popup, so the player cannot close it from here; code has to do so
// through gm->currentRoundPopup. The title and the target are kept in tm, to be written for the
// round at hand.
void BuildCurrentRound(World& w, GameObject* canvas, GameManager* gm, TournamentManager* tm) {
    GameObject* p = Popup(w, canvas, "CurrentRoundPopup", "", "", {1000, 460});
    GameObject* window = WindowOf(p);
    tm->currentRoundTitleTxt = Label(w, window, "RoundTitle", "ROUND 1", 110, palette::title, {0.5f, 0}, {0, 70},
                                     {940, 140});
    tm->currentTargetTxt = Label(w, window, "Target", "", 60, palette::text, {0.5f, 0}, {0, 240}, {940, 90});
    Label(w, window, "Hint", Tr("Get ready..."), 38, palette::caption, {0.5f, 1}, {0, -40}, {900, 50});
    gm->currentRoundPopup = p;
}

void BuildRoundPopup(World& w, GameObject* canvas, GameManager* gm, TournamentManager* tm) {
    GameObject* p = Popup(w, canvas, "TournamentRoundPopup", Tr("ROUND WON!"), "", {1500, 800});
    GameObject* window = WindowOf(p);
    ui::Text** titles[] = {&tm->roundRewardScreen_1, &tm->roundRewardScreen_2, &tm->roundRewardScreen_3,
                           &tm->roundRewardScreen_4};
    // Three entries for the rounds before the last; the loop reads them for i = 0 to 2 when there
    // are four rounds.
    GameObject** marks[] = {&tm->mark_1, &tm->mark_2, &tm->mark_3};
    GameObject** rewards[] = {&tm->reward_1, &tm->reward_2, &tm->reward_3};
    for (int i = 0; i < TournamentManager::kRounds; ++i) {
        int round = i + 1;
        GameObject* card = RoundCard(w, window, round, 340, titles[i]);
        // The check mark and the coins share one spot on each earlier card, and both are created
        // switched on. Their fields in tm allow one to be shown in place of the other.
        if (round < TournamentManager::kRounds) {
            *marks[i] = Picture(w, card, "Mark", Art("check"), {0.5f, 0.5f}, {0, 20}, {150, 150})->gameObject();
            *rewards[i] = Coins(w, card, "Reward", std::to_string(TournamentManager::RewardOf(round)),
                                {0.5f, 0.5f}, {0, 20});
        } else {
            tm->roundSkinReward_1 = SkinReward(w, card, "SkinReward1", 2, {0.5f, 0.5f}, {0, 30});
            tm->roundSkinReward_2 = SkinReward(w, card, "SkinReward2", 3, {0.5f, 0.5f}, {0, 30});
            tm->roundGemsReward = Coins(w, card, "CoinsReward", std::to_string(TournamentManager::RewardOf(round)),
                                        {0.5f, 0.5f}, {0, 30});
        }
    }
    // Stands at the window's lower left and runs from its own left edge: caption at 0, coin at
    // 190, amount at 270. The amount starts at 0 and is kept in tm to be filled in.
    GameObject* paid = Node(w, "Paid", window);
    Place(paid, {0, 1}, {80, -55}, {420, 110});
    Label(w, paid, "Caption", Tr("Reward"), 40, palette::caption, {0, 0.5f}, {0, 0}, {180, 60}, ui::TextAnchor::MiddleLeft);
    Picture(w, paid, "Coin", Art("circle"), {0, 0.5f}, {190, 0}, {64, 64})->setColor(palette::gold);
    tm->rewarRoundCountTxt =
        Label(w, paid, "Amount", "0", 64, palette::gold, {0, 0.5f}, {270, 0}, {160, 90}, ui::TextAnchor::MiddleLeft);
    ui::Button* next = MakeButton(w, window, "ContinueButton", Tr("NEXT ROUND"), {1, 1}, {-60, -50}, {480, 120},
                                  palette::play, palette::playPressed);
    // The same order as on the main screen: the popup goes first, then the next round starts.
    next->addListener([p, gm] {
        p->SetActive(false);
        gm->StartNextRoundTournament();
    });
    // Stored as an object rather than as a button, so that it can be switched off whole, caption
    // included.
    tm->continueRoundBtn = next->gameObject();
    // The first tournament's final reward until the wins say otherwise.
    tm->roundSkinReward_2->SetActive(false);
    tm->roundGemsReward->SetActive(false);
    tm->tournamentRoundPopup = p;
}

// Neither listener hides the popup: both hand over to GameManager, which holds it as revivePopup.
// A change to the closing therefore belongs with those methods, not with the buttons.
void BuildRevivePopup(World& w, GameObject* canvas, GameManager* gm) {
    GameObject* p = Popup(w, canvas, "RevivePopup", Tr("SECOND CHANCE"),
                          Tr("Watch a video to play this round again from the start."), {1000, 700});
    GameObject* window = WindowOf(p);
    ui::Button* watch = MakeButton(w, window, "WatchButton", Tr("WATCH & REPLAY"), {0.5f, 1}, {0, -180}, {660, 130},
                                   palette::play, palette::playPressed);
    watch->addListener([gm] { gm->ShowRewRevive(); });
    ui::Button* no = MakeButton(w, window, "NoThanksButton", Tr("GIVE UP"), {0.5f, 1}, {0, -40}, {360, 110},
                                palette::locked, palette::panel);
    no->addListener([gm] { gm->DeclineRevive(); });
    gm->revivePopup = p;
}

// Two layers, Win and Over, each fill the same window. Both are created switched on and stored in
// gm, so one must be hidden before the popup is shown. The CONTINUE button belongs to the window
// itself and serves either outcome.
void BuildEndPopup(World& w, GameObject* canvas, GameManager* gm, TournamentManager* tm) {
    GameObject* p = Popup(w, canvas, "TournamentEndPopup", "", "", {1100, 760});
    GameObject* window = WindowOf(p);

    GameObject* win = Node(w, "Win", window);
    Stretch(win);
    Label(w, win, "Title", Tr("TOURNAMENT WON!"), 86, palette::title, {0.5f, 0}, {0, 80}, {1040, 120});
    // Three skins at one offset, with the coins 40 units lower: they are alternatives, and showing
    // more than one would pile them up.
    tm->finalSkinReward_1 = SkinReward(w, win, "FinalSkin1", 2, {0.5f, 0}, {0, 260});
    tm->finalSkinReward_2 = SkinReward(w, win, "FinalSkin2", 3, {0.5f, 0}, {0, 260});
    tm->finalSkinReward_3 = SkinReward(w, win, "FinalSkin3", 5, {0.5f, 0}, {0, 260});
    // Takes the amount straight from Params, where the other screens ask RewardOf for the last
    // round; the two have to agree for the player to see one figure.
    tm->finalGemsReward = Coins(w, win, "FinalCoins", std::to_string(Params::tournamentRewardRound_4), {0.5f, 0},
                                {0, 300});
    gm->tournamentEndWin = win;

    GameObject* over = Node(w, "Over", window);
    Stretch(over);
    Label(w, over, "Title", Tr("TOURNAMENT OVER"), 86, palette::danger, {0.5f, 0}, {0, 80}, {1040, 120});
    Label(w, over, "RoundsCaption", Tr("Rounds passed"), 44, palette::caption, {0.5f, 0}, {-150, 250}, {500, 70},
          ui::TextAnchor::MiddleLeft);
    gm->roundPassedTxt =
        Label(w, over, "Rounds", "0", 64, palette::text, {0.5f, 0}, {250, 245}, {200, 80}, ui::TextAnchor::MiddleRight);
    Label(w, over, "CoinsCaption", Tr("Coins won"), 44, palette::caption, {0.5f, 0}, {-150, 360}, {500, 70},
          ui::TextAnchor::MiddleLeft);
    // Rounds 1 to 3 paid before a death in the last round.
    const int paidBeforeLast = Params::tournamentRewardRound_1 + Params::tournamentRewardRound_2 +
                               Params::tournamentRewardRound_3;
    // The sum is taken once, while building: rewards of 10, 20 and 30, for example, would read
    // +60. A tournament that ends in an earlier round needs its own text, written through this
    // field.
    gm->rewardTournamentTxt = Label(w, over, "Coins", "+" + std::to_string(paidBeforeLast), 64, palette::gold,
                                    {0.5f, 0}, {250, 355}, {200, 80}, ui::TextAnchor::MiddleRight);
    gm->tournamentEndOver = over;

    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CONTINUE"), {0.5f, 1}, {0, -50}, {460, 130},
                                   palette::play, palette::playPressed);
    close->addListener([gm] { gm->FinishTournament(); });
    gm->tournamentEndPopup = p;
}

}  // namespace

TournamentManager* buildTournamentManager(World& w, GameManager* gm) {
    // A root object, outside the menu, the HUD and the canvas, so hiding one of those does not
    // switch the manager off.
    auto* tm = Node(w, "TournamentManager", nullptr)->AddComponent<TournamentManager>();
    // GameManager gets its link to the tournament here, before the screens are built.
    gm->_TournamentManager = tm;
    return tm;
}

void buildTournamentControl(World& w, GameObject* menu, TournamentManager* tm, GUiManager* gui) {
    ui::Button* b = MakeButton(w, menu, "TournamentButton", Tr("TOURNAMENT"), {0.5f, 0.6f}, {-560, 0}, {440, 150},
                               palette::action, palette::actionPressed);
    // Shows while the button is disabled, which can be done through gui->tournamentBtn.
    b->disabledColor = palette::locked;
    // The caption is checked because a button may have none; the size is then left alone.
    if (ui::Text* caption = CaptionOf(b)) caption->fontSize = 50;
    b->addListener([tm] { tm->ShowMainScreen(); });
    gui->tournamentBtn = b;
}

void buildTournamentHud(World& w, GameObject* hud, GameManager* gm, TournamentManager* tm) {
    GameObject* ui = Node(w, "TournamentUI", hud);
    // Under the match timer.
    Place(ui, {0.5f, 0}, {0, 165}, {380, 130});
    Panel(ui, palette::panel);
    tm->roundInGameTxt = Label(w, ui, "Round", "Round: 1", 36, palette::caption, {0.5f, 0}, {0, 8}, {360, 50});
    // Start text in the form of kills out of target, not computed from the round; tm keeps the
    // label so that the real figures can replace it.
    tm->killsTxt = Label(w, ui, "Kills", "0/5", 64, palette::text, {0.5f, 1}, {0, -6}, {360, 76});
    // The panel goes to gm and its two texts to tm, so the whole can be switched from one manager
    // and the figures written from the other.
    gm->tournamentUI = ui;
}

void buildTournamentScreens(World& w, GameObject* canvas, GameManager* gm, TournamentManager* tm) {
    // The quick match's connectivity notice and waiting indicator serve here too.
    tm->noInternetPopup = gm->noInternetPopup;
    tm->loader = gm->loader;
    // All five go onto the same canvas in this order, so if two are open together the later one
    // draws over the earlier.
    BuildMainScreen(w, canvas, gm, tm);
    BuildCurrentRound(w, canvas, gm, tm);
    BuildRoundPopup(w, canvas, gm, tm);
    BuildRevivePopup(w, canvas, gm);
    BuildEndPopup(w, canvas, gm, tm);
}
