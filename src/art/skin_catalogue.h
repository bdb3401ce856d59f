#pragma once
// The skin catalogue (data/skins.json): how every skin looks, family by family.
#include <stdexcept>
#include <string>
#include <vector>

#include "art/canvas.h"

namespace art {

// Same numbering as the game's SkinType; Default is the skin worn when nothing is selected.
enum class SkinFamily { Default = -1, Premium = 0, Veteran = 1, Unique = 2, Ads = 3 };

enum class Pattern { Solid, Stripes, Spots, Rings, Gradient, Scales, Zigzag, Checker, Diamonds, Split, Spine, Dots };
enum class EyeStyle { Round, Big, Angry, Sleepy, Slit, Square };
enum class HornShape { Curved, Spike, Hook, Tusk, Pincer, Antler };

// Exact list lengths the game relies on (selection fall-back, level unlocks, tournament
// rewards, the eight ad offers).
inline constexpr int kPremiumSkinCount = 15;
inline constexpr int kVeteranSkinCount = 20;
inline constexpr int kUniqueSkinCount = 6;
inline constexpr int kAdsSkinCount = 8;

struct SkinLook {
    SkinFamily family = SkinFamily::Default;
    int number = -1;  // 1-based position in its family; -1 for the default skin
    std::string name;
    Color base;
    Color second;
    Pattern pattern = Pattern::Solid;
    EyeStyle eyes = EyeStyle::Round;
    HornShape horn = HornShape::Curved;
    Color hornColor;
    bool isTournament = false;  // unique skins won in tournaments
    int socialMedia = -1;       // premium social-link reward: youtube 0, twitter 1, facebook 2
    std::string eventLabel;     // ads skins: the analytics event name sent when it is won
};

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every look of the catalogue: the default skin first, then premium, veteran, unique and ads,
// each family in display order. Throws CatalogueError naming the offending entry.
std::vector<SkinLook> parseSkinCatalogue(const std::string& jsonText);

// The looks of one family, in order (for Default: the single default look).
std::vector<SkinLook> lookupFamily(const std::vector<SkinLook>& catalogue, SkinFamily family);

const char* patternName(Pattern p);
const char* eyeStyleName(EyeStyle e);
const char* hornShapeName(HornShape h);

}  // namespace art
