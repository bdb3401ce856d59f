/*
 * Builds the online leaderboard screen and the services it talks to, and registers the country
 * flags its rows can show. The BackendManager is the hub: the builder creates it first, stores the
 * changing parts of the screen in it and points the buttons at its methods. The rows are created
 * once, empty and hidden, and wait for data. Choosing a tab first recolours the tabs and then asks
 * the BackendManager for that board, while the menu button does the same for the first tab. The
 * screen itself starts switched off.
 */
#include "scenes/leaderboard_screen.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "art/avatar_painter.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/media/image_file.h"
#include "engine/media/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "scenes/ui_kit.h"
#include "services/backend_manager.h"
#include "services/game_services_controller.h"
#include "services/post_to_leaderboard.h"
#include "services/ui_leaderboard_item.h"

#ifndef HS_FLAGS_DIR
// Used only when the build does not define a folder of its own.
#define HS_FLAGS_DIR "/usr/share/flags/countries/16x11"
#endif

using namespace engine;
using namespace kit;

namespace {

// The distance from one row to the next; the visible panel is 4 shorter, which leaves a thin gap.
constexpr float kRowHeight = 74;
constexpr Color kHighlight = Color::rgb(0xffd23f, 0.30f);
constexpr Color kRowEven = Color::rgb(0x1d4262, 0.55f);
constexpr Color kRowOdd = Color::rgb(0x163650, 0.55f);
constexpr Color kTabChosen = Color::rgb(0xe0a526);

// Painted on the first call and shared afterwards, so building the screen again does not paint it
// again.
SpriteRef DefaultAvatar() {
    static SpriteRef avatar;
    if (!avatar) avatar = Sprite::make("default_avatar", art::paintDefaultAvatar(), 64);
    return avatar;
}

// Builds one list row and wires its parts into the UILeaderboardItem on it. The index sets the
// name (index 0 is "Row1"), the vertical position and the alternating colour.
UILeaderboardItem* MakeRow(World& w, GameObject* content, int index, float width) {
    GameObject* row = Node(w, "Row" + std::to_string(index + 1), content);
    Place(row, {0, 0}, {0, float(index) * kRowHeight}, {width, kRowHeight - 4});
    Panel(row, index % 2 == 0 ? kRowEven : kRowOdd);
    auto* item = row->AddComponent<UILeaderboardItem>();

    // Created before the texts and the flag so that it lies beneath them. It has its own object,
    // so a row can be marked without touching its even or odd colour.
    GameObject* highlight = Node(w, "Highlight", row);
    Stretch(highlight);
    Panel(highlight, kHighlight);
    item->bgImage = highlight;

    item->txtRank = Label(w, row, "Rank", "", 40, palette::title, {0, 0.5f}, {20, 0}, {110, 64},
                          ui::TextAnchor::MiddleRight);
    GameObject* flag = Node(w, "Flag", row);
    Place(flag, {0, 0.5f}, {160, 0}, {66, 45});
    item->countryFlag = flag->AddComponent<ui::Image>();
    item->countryFlag->raycastTarget = false;
    item->countryFlag->preserveAspect = true;
    // The name takes a share of the row: with the 1380 wide list that is 759, which leaves room
    // for the score on the right.
    item->txtName = Label(w, row, "Name", "", 40, palette::text, {0, 0.5f}, {250, 0}, {width * 0.55f, 64},
                          ui::TextAnchor::MiddleLeft);
    item->txtScore = Label(w, row, "Score", "", 40, palette::text, {1, 0.5f}, {-30, 0}, {300, 64},
                           ui::TextAnchor::MiddleRight);
    highlight->SetActive(false);
    row->SetActive(false);  // filled by the first show
    return item;
}

}  // namespace

// Registers a loader for each suitable picture without decoding any. With the error code passed
// in, a folder that cannot be opened gives an empty loop instead of an exception.
void RegisterFlagSprites(const char* folder) {
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
        std::string stem = file.path().stem().string();
        // Only two-character names with a lower-case ".png" count: "de.png" becomes "flags/DE",
        // while "index.png" and "de.svg" are passed over.
        if (file.path().extension() != ".png" || stem.size() != 2) continue;
        std::string code;
        // The cast matters: toupper is undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        for (char c : stem) code += char(std::toupper(static_cast<unsigned char>(c)));
        std::string name = "flags/" + code;
        // A name that Resources already has keeps its present sprite.
        if (Resources::hasSprite(name)) continue;
        std::string path = file.path().string();
        // Decoded on first use: a leaderboard shows a handful of the 250 flags.
        Resources::addSpriteFactory(name, [name, path]() -> SpriteRef {
            std::optional<Image> img = loadImageFile(path);
            if (!img) return nullptr;
            return Sprite::make(name, std::move(*img), 16);
        });
    }
}

BackendManager* buildLeaderboardScreen(World& w, GameObject* canvas, GameObject* menu) {
    RegisterFlagSprites(HS_FLAGS_DIR);

    // The three services have no parent, so switching the screen off does not switch them off with
    // it.
    auto* bm = Node(w, "BackendManager", nullptr)->AddComponent<BackendManager>();
    Node(w, "PostToLeaderboard", nullptr)->AddComponent<PostToLeaderboard>();
    auto* services = Node(w, "GameServicesController", nullptr)->AddComponent<GameServicesController>();
    services->leaderBoardNameIOS = Settings::get("game_services_leaderboard");
    bm->defaultAvatar = DefaultAvatar();

    ui::Button* open = MakeButton(w, menu, "LeaderboardButton", Tr("LEADERBOARDS"), {1, 0}, {-30, 440}, {360, 96},
                                  palette::action, palette::actionPressed);
    bm->loginItems.push_back(open);

    GameObject* screen = Node(w, "LeaderboardScreen", canvas);
    screen->tag = kScreenTag;
    Stretch(screen);
    Fill(screen, palette::dim, true);
    bm->leaderboardPanel = screen;

    constexpr float kWidth = 1500, kHeight = 1010;
    GameObject* window = Node(w, "Window", screen);
    Place(window, {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
    Panel(window, palette::panelSolid, true);
    ComesAndGoes(screen, window);
    bm->titleRating = Label(w, window, "Title", "", 64, palette::title, {0.5f, 0}, {0, 20}, {1000, 90});

    ui::Button* close = MakeButton(w, window, "CloseButton", "X", {1, 0}, {-24, 24}, {90, 90}, palette::danger,
                                   Color::rgb(0xb3261e));
    close->addListener([bm] { bm->HideLeaderboard(); });

    struct Tab {
        const char* name;
        std::string caption;
        void (BackendManager::*show)();
    };
    // The order matters: index 0 is the board that opens first, and the calls to select(0) below
    // rely on it.
    const Tab tabs[] = {{"BestScoreTab", Tr("BEST SCORE"), &BackendManager::ShowLeaderboard},
                        {"TotalMassTab", Tr("TOTAL MASS"), &BackendManager::ShowTotalMassLeaderboard},
                        {"TournamentTab", Tr("TOURNAMENTS"), &BackendManager::ShowTournamentLeaderboard}};
    std::vector<ui::Button*> tabButtons;
    // The tabs start at x 60, 530 and 1000, each 440 wide with gaps of 30.
    for (int i = 0; i < 3; ++i)
        tabButtons.push_back(MakeButton(w, window, tabs[i].name, tabs[i].caption, {0, 0}, {60 + float(i) * 470, 125},
                                        {440, 90}, palette::action, palette::actionPressed));
    // The tab of the board on show stands out.
    auto select = [tabButtons](size_t chosen) {
        // Works on the lambda's own copy of the button list, taken after the loop above filled it;
        // captured earlier, it would hold no buttons.
        for (size_t k = 0; k < tabButtons.size(); ++k)
            tabButtons[k]->normalColor = k == chosen ? kTabChosen : palette::action;
    };
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        // Copied out of the local table, which is gone by the time a tab is clicked.
        auto show = tabs[i].show;
        tabButtons[i]->addListener([bm, show, select, i] {
            select(i);
            (bm->*show)();
        });
    }
    // Only colours the first tab; no board is requested until the screen is opened.
    select(0);
    open->addListener([bm, select] {
        // Without this, reopening would show the best scores while the tab used last was still
        // marked.
        select(0);
        bm->ShowLeaderboard();
    });

    // The online name: shown on every leaderboard.
    Label(w, window, "NameCaption", Tr("ONLINE NAME"), 36, palette::caption, {0, 0}, {60, 240}, {300, 80},
          ui::TextAnchor::MiddleLeft);
    bm->inputName = TextField(w, window, "NameField", Tr("Online name"), {0, 0}, {370, 240}, {460, 80}, 38);
    ui::Button* save = MakeButton(w, window, "SaveNameButton", Tr("SAVE"), {0, 0}, {860, 240}, {260, 80}, palette::play,
                                  palette::playPressed);
    // The field is read at the moment of the click, so the text saved is what stands there then;
    // without a field an empty name is passed.
    save->addListener([bm] { bm->UpdateName(bm->inputName ? bm->inputName->text() : std::string()); });
    bm->loginItems.push_back(save);
    bm->loaderName = Label(w, window, "NameLoader", Tr("Saving..."), 34, palette::caption, {0, 0}, {1140, 240},
                           {300, 80}, ui::TextAnchor::MiddleLeft)
                         ->gameObject();

    // Fifty rows in a scrolling list.
    constexpr float kListTop = 340, kListWidth = kWidth - 120;
    GameObject* list = Node(w, "List", window);
    // The list is 1010 - 340 - 40 = 630 high and shows about eight and a half rows of 74; the rest
    // is reached by scrolling.
    Place(list, {0.5f, 0}, {0, kListTop}, {kListWidth, kHeight - kListTop - 40});
    auto* scroll = list->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->color = Color(0, 0, 0, 0.15f);
    GameObject* content = Node(w, "Content", list);
    // As high as all rows together, which gives the scroll area its range.
    auto* contentRect = Place(content, {0.5f, 0}, {0, 0}, {kListWidth, kRowHeight * BackendManager::kLeaderboardSize});
    scroll->content = contentRect;
    for (int i = 0; i < BackendManager::kLeaderboardSize; ++i) MakeRow(w, content, i, kListWidth);

    // Covers exactly the list's rectangle, so the tabs, the name field and the close button stay
    // visible while a board loads.
    GameObject* loading = Node(w, "Loading", window);
    Place(loading, {0.5f, 0}, {0, kListTop}, {kListWidth, kHeight - kListTop - 40});
    Fill(loading, Color::rgb(0x0b1d2b, 0.7f), false);
    Label(w, loading, "Text", Tr("Loading..."), 56, palette::text, {0.5f, 0.5f}, {0, 0}, {800, 100});
    bm->loadingLeaderboard = loading;

    // The two loading notes are switched off separately from the screen, so opening it does not
    // bring them up as well.
    for (GameObject* o : {screen, loading, bm->loaderName}) o->SetActive(false);
    return bm;
}
