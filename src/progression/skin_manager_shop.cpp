// The skin shop: its cards, selecting, cancelling, buying and the unlocks earned elsewhere.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/int_lines.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/media/resources.h"
#include "engine/ui/canvas.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/skin_grid_item.h"
#include "progression/skin_manager.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

namespace {

constexpr float kGridHeight = 732;
constexpr float kCardStep = 525;
constexpr float kPremiumCardStep = 425;
constexpr int kVeteranPrice = 10000;

bool IsFamily(int typeIndex) { return typeIndex >= 0 && typeIndex <= 3; }

void PlaySound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

}  // namespace

void SkinManager::LoadCosts() {
    costs.clear();
    std::optional<std::string> text = engine::Resources::loadText("primativeCoins");
    if (!text) {
        engine::Log::error("Skin prices \"primativeCoins\" not found; no premium skin can be bought");
        return;
    }
    costs = engine::parseIntLines(*text, "primativeCoins");
    size_t longest = std::max({skins.size(), skinsAds.size(), skinsUnique.size()});
    if (costs.size() < longest)
        engine::Log::error("Skin prices \"primativeCoins\" list " + std::to_string(costs.size()) + " prices for " +
                           std::to_string(longest) + " cards; the cards without a price cannot be bought");
}

void SkinManager::BuildCards() {
    premiumSkinItems.clear();
    veteranSkinItems.clear();
    uniqueSkinItems.clear();
    adsSkinItems.clear();
    if (!skinGridTemplate) return;
    for (engine::ui::RectTransform* grid : {premiumSkinGrid, veteranSkinGrid, uniqueSkinGrid})
        if (grid) grid->sizeDelta = {0, kGridHeight};

    struct Family {
        SkinType type;
        const std::vector<Skin>& list;
        engine::ui::RectTransform* grid;
        std::vector<SkinGridItem*>& cards;
    };
    const Family order[] = {{SkinType::ads, skinsAds, adsSkinGrid, adsSkinItems},
                            {SkinType::premium, skins, premiumSkinGrid, premiumSkinItems},
                            {SkinType::unique, skinsUnique, uniqueSkinGrid, uniqueSkinItems},
                            {SkinType::veteran, skinsVeteran, veteranSkinGrid, veteranSkinItems}};
    for (const Family& f : order) {
        if (!f.grid) continue;
        const float step = f.type == SkinType::premium ? kPremiumCardStep : kCardStep;
        if (f.type == SkinType::ads) f.grid->sizeDelta.x = 0;  // the cards decide the width
        for (size_t i = 0; i < f.list.size(); ++i) {
            engine::GameObject* card = engine::World::get().instantiate(*skinGridTemplate, &f.grid->gameObject()->transform);
            card->name = "SkinCard" + std::to_string(i + 1);  // a path of its own for each card
            card->transform.setLocalScale({1, 1, 1});
            card->SetActive(true);
            if (auto* rect = card->GetComponent<engine::ui::RectTransform>())
                rect->anchoredPosition = {f.grid->sizeDelta.x + (step - rect->sizeDelta.x) * 0.5f, rect->anchoredPosition.y};
            f.grid->sizeDelta.x += step;
            // A card without a price can never be bought: the buy control stays but refuses.
            int price = f.type == SkinType::veteran ? kVeteranPrice
                        : i < costs.size()          ? costs[i]
                                                    : std::numeric_limits<int>::max();
            auto* item = card->GetComponent<SkinGridItem>();
            item->Fill(f.list[i], f.type, int(i) + 1, price, std::to_string(5 * (int(i) + 1)));
            f.cards.push_back(item);
        }
    }
}

const std::vector<SkinGridItem*>* SkinManager::CardsOf(int typeIndex) const {
    switch (typeIndex) {
        case 0: return &premiumSkinItems;
        case 1: return &veteranSkinItems;
        case 2: return &uniqueSkinItems;
        case 3: return &adsSkinItems;
        default: return nullptr;
    }
}

SkinGridItem* SkinManager::CardOf(int typeIndex, int skinId) const {
    const std::vector<SkinGridItem*>* cards = CardsOf(typeIndex);
    if (!cards || skinId < 1 || skinId > int(cards->size())) return nullptr;
    return (*cards)[size_t(skinId - 1)];
}

void SkinManager::RedrawSkinButton() const {
    if (GameManager::instance && GameManager::instance->guiManager)
        GameManager::instance->guiManager->SetSkinButtonUI(selectedSkin);
}

void SkinManager::ChangeMySkin(int _skinID, int _typeId) {
    const std::vector<Skin>* list = ListOf(_typeId);
    if (!list || _skinID < 1 || _skinID > int(list->size())) {
        // Stored, it would come back at every start-up as a skin that does not exist.
        engine::Log::warning("No skin " + std::to_string(_skinID) + " in family " + std::to_string(_typeId) +
                             "; the selection stays");
        RedrawSkinButton();
        return;
    }
    if (Items::lastSelectedSkinID() != -1)
        if (SkinGridItem* old = CardOf(Items::lastSelectedSkinTypeIndex(), Items::lastSelectedSkinID())) old->SetAsUse();
    Items::setLastSelectedSkinID(_skinID);
    Items::setLastSelectedSkinTypeIndex(_typeId);
    selectedSkin = (*list)[size_t(_skinID - 1)];
    if (SkinGridItem* card = CardOf(_typeId, _skinID)) card->SetAsCancel();
    RedrawSkinButton();
}

void SkinManager::CancelMySkin() {
    if (Items::lastSelectedSkinID() != -1 && IsFamily(Items::lastSelectedSkinTypeIndex()))
        if (SkinGridItem* old = CardOf(Items::lastSelectedSkinTypeIndex(), Items::lastSelectedSkinID())) old->SetAsUse();
    Items::setLastSelectedSkinID(-1);
    selectedSkin = defaultSkin;
    RedrawSkinButton();
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}

void SkinManager::BuySkin(SkinGridItem& item) {
    if (item.type != SkinType::premium) return;  // only premium skins are sold
    int coins = Items::coinCountPlayerHas();
    if (coins < item.cost) return;
    Items::setCoinCountPlayerHas(coins - item.cost);
    Items::UnlockPrimativeSkin(item.skinId);
    ChangeMySkin(item.skinId, int(item.type));
    PlaySound("upgrade");
}

void SkinManager::GetSkinForTournament(int id) {
    Items::UnlockUniqueSkin(id);
    ChangeMySkin(id, int(SkinType::unique));
}

void SkinManager::GetSkinForAds(int n) {
    Items::UnlockAdsSkin(n);
    ChangeMySkin(n, int(SkinType::ads));
    PlaySound("upgrade");
}

nlohmann::ordered_json SkinManager::DumpShop() {
    const SkinManager* sm = instance;
    if (!sm) return nullptr;
    nlohmann::ordered_json shop;
    shop["useSkinManager"] = sm->useSkinManager;
    shop["selectedSkin"] = {{"family", sm->selectedSkin.isDefault() ? "default" : toString(sm->selectedSkin.type)},
                            {"number", sm->selectedSkin.number}};
    shop["coinCountPlayerHas"] = Items::coinCountPlayerHas();
    for (int t = 0; t <= 3; ++t) {
        nlohmann::ordered_json cards = nlohmann::ordered_json::array();
        for (const SkinGridItem* c : *sm->CardsOf(t)) {
            nlohmann::ordered_json card = {{"skinId", c->skinId}, {"state", c->State()}};
            if (t == int(SkinType::premium)) card["cost"] = c->cost;
            if (t == int(SkinType::veteran)) card["level"] = 5 * c->skinId;
            if (t == int(SkinType::unique)) card["isTournament"] = c->skin.isTournament;
            cards.push_back(card);
        }
        shop[toString(SkinType(t))] = cards;
    }
    return shop;
}

void SkinManager::remapReferences(const engine::CloneMap& m) {
    m.remap(skinGridTemplate, premiumSkinGrid, veteranSkinGrid, uniqueSkinGrid, adsSkinGrid);
}
