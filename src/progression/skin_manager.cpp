#include "progression/skin_manager.h"

#include <cmath>
#include <optional>
#include <string>

#include "art/skin_catalogue.h"
#include "art/skin_painter.h"
#include "progression/skin_grid_item.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/resources.h"
#include "progression/items.h"
#include "progression/params.h"

namespace {

constexpr float kPixelsPerUnit = 64.0f;  // a body part at scale 1 is about one world unit

const char* familyKey(art::SkinFamily f) {
    return f == art::SkinFamily::Default ? "default" : toString(SkinType(int(f)));
}

Skin makeSkin(const art::SkinLook& look) {
    art::SkinImages img = art::paintSkin(look);
    std::string prefix = std::string("skin_") + familyKey(look.family) +
                         (look.number > 0 ? "_" + std::to_string(look.number) : std::string()) + "_";
    Skin s;
    s.Kafa = engine::Sprite::make(prefix + "Kafa", std::move(img.Kafa), kPixelsPerUnit);
    s.Govde = engine::Sprite::make(prefix + "Govde", std::move(img.Govde), kPixelsPerUnit);
    auto horn = engine::Sprite::make(prefix + "Boynuz", std::move(img.Boynuz), kPixelsPerUnit);
    horn->pivot = {0.5f, 0.0f};  // the horn grows out of the head from its base
    s.Boynuz = horn;
    s.Kuyruk = engine::Sprite::make(prefix + "Kuyruk", std::move(img.Kuyruk), kPixelsPerUnit);
    s.isTournament = look.isTournament;
    s.isPremium = look.family == art::SkinFamily::Premium;
    s.isAds = look.family == art::SkinFamily::Ads;
    s.isSocialReward = look.socialMedia >= 0;
    if (look.socialMedia >= 0 && look.socialMedia <= 2) s.socialMedia = SocialMedias(look.socialMedia);
    if (look.family != art::SkinFamily::Default) s.type = SkinType(int(look.family));
    s.number = look.number;
    return s;
}

// Used only when data/skins.json is missing or broken, so that the game still runs.
std::vector<art::SkinLook> fallbackLooks() {
    std::vector<art::SkinLook> looks;
    auto hue = [](int i) {
        float h = float(i % 12) / 12.0f * 6.0f;
        float x = 1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f);
        int k = int(h);
        float r = (k == 0 || k == 5) ? 1 : (k == 1 || k == 4) ? x : 0;
        float g = (k == 1 || k == 2) ? 1 : (k == 0 || k == 3) ? x : 0;
        float b = (k == 3 || k == 4) ? 1 : (k == 2 || k == 5) ? x : 0;
        return art::Color{0.25f + 0.75f * r, 0.25f + 0.75f * g, 0.25f + 0.75f * b, 1};
    };
    const art::Pattern patterns[] = {art::Pattern::Stripes, art::Pattern::Spots, art::Pattern::Rings,
                                     art::Pattern::Scales};
    art::SkinLook def;
    def.name = "Default";
    def.base = {0.36f, 0.78f, 0.29f, 1};
    def.second = {0.95f, 0.89f, 0.35f, 1};
    def.pattern = art::Pattern::Stripes;
    def.hornColor = {1, 0.96f, 0.81f, 1};
    looks.push_back(def);
    struct Fam {
        art::SkinFamily family;
        int count;
    };
    int i = 0;
    for (Fam f : {Fam{art::SkinFamily::Premium, art::kPremiumSkinCount}, Fam{art::SkinFamily::Veteran, art::kVeteranSkinCount},
                  Fam{art::SkinFamily::Unique, art::kUniqueSkinCount}, Fam{art::SkinFamily::Ads, art::kAdsSkinCount}}) {
        for (int n = 1; n <= f.count; ++n, ++i) {
            art::SkinLook l = def;
            l.family = f.family;
            l.number = n;
            l.name = std::string(familyKey(f.family)) + " " + std::to_string(n);
            l.base = hue(i * 5);
            l.second = hue(i * 5 + 6);
            l.pattern = patterns[size_t(i) % 4];
            l.isTournament = f.family == art::SkinFamily::Unique && (n == 2 || n == 3 || n == 5);
            looks.push_back(l);
        }
    }
    return looks;
}

SkinManager::Catalogue buildCatalogue() {
    std::vector<art::SkinLook> looks;
    std::optional<std::string> text = engine::Resources::loadText("skins");
    if (!text) {
        engine::Log::error("Skin catalogue \"skins.json\" not found; plain generated skins are used");
    } else {
        try {
            looks = art::parseSkinCatalogue(*text);
        } catch (const std::exception& e) {
            engine::Log::error(std::string(e.what()) + "; plain generated skins are used");
        }
    }
    if (looks.empty()) looks = fallbackLooks();

    SkinManager::Catalogue c;
    for (const art::SkinLook& look : looks) {
        switch (look.family) {
            case art::SkinFamily::Default: c.defaultSkin = makeSkin(look); break;
            case art::SkinFamily::Premium: c.premium.push_back(makeSkin(look)); break;
            case art::SkinFamily::Veteran: c.veteran.push_back(makeSkin(look)); break;
            case art::SkinFamily::Unique: c.unique.push_back(makeSkin(look)); break;
            case art::SkinFamily::Ads: c.ads.push_back(makeSkin(look)); break;
        }
    }
    return c;
}

const Skin& pick(const std::vector<Skin>& list, const Skin& fallback) {
    if (list.empty()) return fallback;
    return list[size_t(engine::Random::game().range(0, int(list.size())))];
}

}  // namespace

const SkinManager::Catalogue& SkinManager::catalogue() {
    static const Catalogue c = buildCatalogue();
    return c;
}

void SkinManager::Awake() {
    instance = this;
    bool anyEmpty = !defaultSkin.Kafa || skins.empty() || skinsVeteran.empty() || skinsUnique.empty() || skinsAds.empty();
    if (!anyEmpty) return;
    const Catalogue& c = catalogue();
    if (!defaultSkin.Kafa) defaultSkin = c.defaultSkin;
    if (skins.empty()) skins = c.premium;
    if (skinsVeteran.empty()) skinsVeteran = c.veteran;
    if (skinsUnique.empty()) skinsUnique = c.unique;
    if (skinsAds.empty()) skinsAds = c.ads;
}

void SkinManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SkinManager::Start() {
    LoadCosts();
    BuildCards();
    if (!useSkinManager) {
        selectedSkin = GetRandomSkin();
        return;
    }
    RestoreSelection();
    RedrawSkinButton();
}

void SkinManager::RestoreSelection() {
    int id = Items::lastSelectedSkinID();
    if (id == -1) {
        selectedSkin = defaultSkin;
        return;
    }
    int type = Items::lastSelectedSkinTypeIndex();
    const std::vector<Skin>* list = ListOf(type);
    if (type == int(SkinType::premium) && id > 15) {
        id = 1;
        Items::setLastSelectedSkinID(1);
    }
    if (!list || id < 1 || id > int(list->size())) {
        engine::Log::warning("Stored skin " + std::to_string(id) + " of family " + std::to_string(type) +
                             " does not exist; wearing the default skin");
        selectedSkin = defaultSkin;
        return;
    }
    selectedSkin = (*list)[size_t(id - 1)];
    if (SkinGridItem* card = CardOf(type, id)) card->SetAsCancel();
}

const std::vector<Skin>* SkinManager::ListOf(int typeIndex) const {
    switch (typeIndex) {
        case 0: return &skins;
        case 1: return &skinsVeteran;
        case 2: return &skinsUnique;
        case 3: return &skinsAds;
        default: return nullptr;
    }
}

const Skin& SkinManager::GetRandomSkin() const {
    if (Params::isBossBattle) return pick(skins, defaultSkin);
    int r = engine::Random::game().range(0, 100);
    if (r < 15) return pick(skinsAds, defaultSkin);
    if (r < 40) return defaultSkin;
    if (r < 80) return pick(skins, defaultSkin);
    return pick(skinsVeteran, defaultSkin);
}

engine::SpriteRef SkinManager::PartAt(int index, SkinType type, engine::SpriteRef Skin::*part) const {
    const std::vector<Skin>& list = type == SkinType::premium ? skins : skinsVeteran;
    if (index < 0 || index >= int(list.size())) return nullptr;
    return list[size_t(index)].*part;
}

engine::SpriteRef SkinManager::GetKafa(int index, SkinType type) const { return PartAt(index, type, &Skin::Kafa); }
engine::SpriteRef SkinManager::GetGovde(int index, SkinType type) const { return PartAt(index, type, &Skin::Govde); }
engine::SpriteRef SkinManager::GetBoynuz(int index, SkinType type) const { return PartAt(index, type, &Skin::Boynuz); }
engine::SpriteRef SkinManager::GetKuyruk(int index, SkinType type) const { return PartAt(index, type, &Skin::Kuyruk); }

const char* toString(SkinType type) {
    switch (type) {
        case SkinType::premium: return "premium";
        case SkinType::veteran: return "veteran";
        case SkinType::unique: return "unique";
        case SkinType::ads: return "ads";
    }
    return "?";
}
