/*
 * Adds one match's step to the bar toward the next location and stores the result. ShowProgress
 * reads the saved fraction and location, paints the starting state and restarts the FillBar
 * coroutine. FillBar animates up to targetProgressCount, then writes the preferences, flushes
 * them, sets _filled and shows the close button.
 */
#include "progression/location_progress_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "engine/locale/localization.h"
#include "ui/audio_manager.h"

namespace {
void Play(const char* sound) {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}
}  // namespace

void LocationProgressManager::remapReferences(const engine::CloneMap& m) {
    m.remap(progressBar, loc_1, loc_2, fxLoc, closeButton, locName_1, locName_2);
}

void LocationProgressManager::ShowProgress() {
    const float p = Prefs::GetFloat("locProgress", 0.0f);
    currentProgressCount = p;
    if (progressBar) progressBar->setFillAmount(p);
    const int a = Prefs::GetInt("currentLoc", 0);
    SetNames();
    const int n = int(locImages.size());
    if (n > 0) {
        if (loc_1) loc_1->setSprite(locImages[size_t(std::clamp(a, 0, n - 1))]);
        // When there is no next picture the last usable one stands in: with six images and a = 5,
        // image 5 is shown twice.
        if (loc_2) loc_2->setSprite(locImages[size_t(a + 1 >= 0 && a + 1 < n ? a + 1 : std::min(5, n - 1))]);
    }
    if (loc_2) loc_2->setColor(engine::Color(1, 1, 1, 0.2f));
    // A count of 0 (a broken profile) would make the step endless.
    const int count = Params::countToNextLevel > 0 ? Params::countToNextLevel : 5;
    // With p = 0.4 and a count of 5 the target is 0.6.
    targetProgressCount = p + 1.0f / float(count);
    engine::setActive(fxLoc, false);
    // Closing before the fill is stored would lose the match's progress.
    engine::setActive(closeButton, false);
    _filled = false;
    // An earlier fill left running would store its result as well and could advance currentLoc
    // twice.
    StopAllCoroutines();
    StartCoroutine(FillBar());
}

void LocationProgressManager::SetNames() {
    const int a = Prefs::GetInt("currentLoc", 0);
    // The second label reads a + 1, so 4 is the highest index that stays inside the six terms;
    // outside the range both labels keep their text.
    if (a < 0 || a > 4) return;
    if (locName_1) locName_1->setText(engine::Localization::translate(kTerms[size_t(a)]));
    if (locName_2) locName_2->setText(engine::Localization::translate(kTerms[size_t(a + 1)]));
}

engine::Sequence LocationProgressManager::FillBar() {
    co_await engine::wait(kWait);
    Play("progress");
    const double start = engine::Time::time();
    for (;;) {
        const float f = float(engine::Time::time() - start);
        const float t = std::min(std::max(f / kFillTime, 0.0f), 1.0f);
        if (progressBar) progressBar->setFillAmount(currentProgressCount + t * (targetProgressCount - currentProgressCount));
        // Tested after drawing, so the last frame paints the bar with t at 1.
        if (f > kFillTime) break;
        co_await engine::nextFrame();
    }
    Prefs::SetFloat("locProgress", targetProgressCount);
    if (targetProgressCount >= 1.0f) {
        Play("newLevel");
        if (loc_2) loc_2->setColor(engine::Color(1, 1, 1, 1));
        Prefs::SetInt("currentLoc", Prefs::GetInt("currentLoc", 0) + 1);
        // Progress beyond 1 is dropped, not carried over to the new location.
        Prefs::SetFloat("locProgress", 0.0f);
        engine::setActive(fxLoc, true);
    }
    Prefs::Save();
    _filled = true;
    engine::setActive(closeButton, true);
}
