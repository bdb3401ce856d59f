#pragma once
// A simulated viewer for runs without a player: it watches each full-screen house
// advertisement to its end (an interstitial until its close control shows, a rewarded video
// until its reward is earned) and closes it, or closes it as soon as it can. Call step()
// before every World::step().
#include "engine/ads/house_ads.h"

namespace engine {

class AdViewer {
public:
    enum class Mode { Watch, Close };
    AdViewer(HouseAds& ads, Mode mode) : _ads(ads), _mode(mode) {}
    void step();
    int closes() const { return _closes; }

private:
    HouseAds& _ads;
    Mode _mode;
    int _closes = 0;
};

}  // namespace engine
