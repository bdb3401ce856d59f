/*
 * Polls the house ads and presses their close control, which runs the ordinary closing path.
 */
#include "engine/ads/ad_viewer.h"

namespace engine {

void AdViewer::step() {
    if (!_ads.covering() || !_ads.closeOffered()) return;
    bool watched = _ads.showingKind() == AdKind::Interstitial || _ads.rewardEarned();
    if (_mode == Mode::Watch && !watched) return;
    if (_ads.pressClose()) ++_closes;
}

}  // namespace engine
