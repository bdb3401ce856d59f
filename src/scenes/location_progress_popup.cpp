/*
 * Builds the popup that shows the current and the next location with a progress bar between them.
 * A LocationProgressManager on the popup receives the pictures, captions and bar to fill in, and
 * the GUiManager receives the popup, which starts hidden.
 */
#include <string>

#include "art/terrain_painter.h"
#include "engine/core/world.h"
#include "progression/location_progress_manager.h"
#include "scenes/end_of_match_screens.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

constexpr Vec2 kPicture{300, 300};

// The location pictures are the lands' own ground, painted once per process.
const std::vector<SpriteRef>& LocationPictures() {
    // The static's initialiser runs on the first call only; index i holds the ground of location
    // i.
    static const std::vector<SpriteRef> pictures = [] {
        std::vector<SpriteRef> v;
        for (int i = 0; i < LocationProgressManager::kLocationCount; ++i)
            v.push_back(Sprite::make("location_" + std::to_string(i), art::paintTerrainTile(i)));
        return v;
    }();
    return pictures;
}

// Returns the empty picture and hands the caption back through the reference, so one call fills
// two fields of the manager.
ui::Image* Picture(World& w, GameObject* window, const std::string& name, float x, ui::Text*& caption) {
    GameObject* frame = Node(w, name, window);
    // The frame is 16 larger than the picture, which leaves a border of 8 on each side.
    Place(frame, {0.5f, 0}, {x, 380}, {kPicture.x + 16, kPicture.y + 16});
    Panel(frame, palette::outline);
    GameObject* pic = Node(w, "Picture", frame);
    Place(pic, {0.5f, 0.5f}, {0, 0}, kPicture);
    auto* img = pic->AddComponent<ui::Image>();
    img->raycastTarget = false;
    caption = Label(w, frame, "Name", "", 50, palette::text, {0.5f, 1}, {0, 50}, {380, 70});
    return img;
}

}  // namespace

void buildLocationProgressPopup(World& w, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "LocationProgressPopup", Tr("NEXT LOCATION"), "", {1200, 820});
    GameObject* window = WindowOf(p);
    auto* l = p->AddComponent<LocationProgressManager>();
    l->locImages = LocationPictures();
    // With centres at -370 and 370, the 316 wide frames leave 424 between them, enough for the 340
    // wide bar.
    l->loc_1 = Picture(w, window, "Current", -370, l->locName_1);
    l->loc_2 = Picture(w, window, "Next", 370, l->locName_2);
    l->progressBar =
        Bar(w, window, "ProgressBar", {0.5f, 0}, {0, 380}, {340, 56}, palette::outline, palette::play);

    GameObject* fx = Node(w, "NewLocation", window);
    Place(fx, {0.5f, 0}, {0, 230}, {1000, 90});
    Label(w, fx, "Text", Tr("NEW LOCATION!"), 64, palette::title, {0.5f, 0.5f}, {0, 0}, {1000, 90});
    l->fxLoc = fx;
    fx->SetActive(false);

    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CONTINUE"), {0.5f, 0}, {0, 700}, {440, 120},
                                   palette::play, palette::playPressed);
    // Closing goes through the GUiManager, so it must outlive the button.
    close->addListener([gui] { gui->CloseLocationProgress(); });
    l->closeButton = close->gameObject();

    gui->locationProgressPopup = p;
    p->SetActive(false);
}
