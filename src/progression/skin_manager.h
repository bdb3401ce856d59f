#pragma once
// The four skin families, the default skin and the skin the player wears.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/media/sprite.h"

class SkinGridItem;
namespace engine::ui {
class RectTransform;
}

enum class SkinType { premium = 0, veteran = 1, unique = 2, ads = 3 };
enum class SocialMedias { youtube = 0, twitter = 1, facebook = 2 };

class Skin {
public:
    engine::SpriteRef Kafa;    // head
    engine::SpriteRef Govde;   // body segment
    engine::SpriteRef Boynuz;  // horn, drawn on both sides (mirrored on the left)
    engine::SpriteRef Kuyruk;  // tail
    bool isSocialReward = false;
    bool isPremium = false;
    bool isTournament = false;
    bool isAds = false;
    SocialMedias socialMedia = SocialMedias::youtube;
    // Which skin this is: its family and its 1-based number there; -1 for the default skin.
    SkinType type = SkinType::premium;
    int number = -1;

    bool isDefault() const { return number < 0; }
};

class SkinManager : public engine::ComponentOf<SkinManager, engine::Behaviour> {
public:
    static inline SkinManager* instance = nullptr;

    // Fields the scene may set. Lists left empty are filled from the painted catalogue.
    bool useSkinManager = true;
    Skin defaultSkin;
    Skin selectedSkin;
    std::vector<Skin> skins;         // premium
    std::vector<Skin> skinsVeteran;
    std::vector<Skin> skinsUnique;
    std::vector<Skin> skinsAds;

    // The shop: the card template, the four grids and their cards (index = skin number - 1).
    engine::GameObject* skinGridTemplate = nullptr;
    engine::ui::RectTransform* premiumSkinGrid = nullptr;
    engine::ui::RectTransform* veteranSkinGrid = nullptr;
    engine::ui::RectTransform* uniqueSkinGrid = nullptr;
    engine::ui::RectTransform* adsSkinGrid = nullptr;
    std::vector<SkinGridItem*> premiumSkinItems, veteranSkinItems, uniqueSkinItems, adsSkinItems;
    std::vector<int> costs;  // "primativeCoins": the price of the premium card at each position

    void Awake() override;
    void Start() override;  // builds the shop's cards and restores the selection from the profile
    void OnDestroy() override;

    void ChangeMySkin(int _skinID, int _typeId);
    void CancelMySkin();
    void BuySkin(SkinGridItem& newSkinItem);
    void GetSkinForTournament(int id);
    void GetSkinForAds_1() { GetSkinForAds(1); }
    void GetSkinForAds_2() { GetSkinForAds(2); }
    void GetSkinForAds_3() { GetSkinForAds(3); }
    void GetSkinForAds_4() { GetSkinForAds(4); }
    void GetSkinForAds_5() { GetSkinForAds(5); }

    // The card of a skin; null when there is none.
    SkinGridItem* CardOf(int typeIndex, int skinId) const;
    const std::vector<SkinGridItem*>* CardsOf(int typeIndex) const;

    // For bots, and for the player while useSkinManager is false.
    const Skin& GetRandomSkin() const;

    // 0-based index into the premium list for premium, into the veteran list otherwise;
    // null when the index is out of range.
    engine::SpriteRef GetKafa(int index, SkinType type) const;
    engine::SpriteRef GetGovde(int index, SkinType type) const;
    engine::SpriteRef GetBoynuz(int index, SkinType type) const;
    engine::SpriteRef GetKuyruk(int index, SkinType type) const;

    // The family's list; null for a value outside 0..3.
    const std::vector<Skin>* ListOf(int typeIndex) const;

    // The painted catalogue, made once per process: the default skin and the four families.
    struct Catalogue {
        Skin defaultSkin;
        std::vector<Skin> premium, veteran, unique, ads;
    };
    static const Catalogue& catalogue();

    // The shop in the dump: the worn skin and each family's cards with their state; null
    // without a skin manager.
    static nlohmann::ordered_json DumpShop();

    void remapReferences(const engine::CloneMap& m) override;

private:
    void GetSkinForAds(int n);
    void LoadCosts();
    void RestoreSelection();
    void BuildCards();
    void RedrawSkinButton() const;
    engine::SpriteRef PartAt(int index, SkinType type, engine::SpriteRef Skin::*part) const;
};

const char* toString(SkinType type);
