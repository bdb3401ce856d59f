#pragma once
// One card of a skin shop grid: the skin drawn from its own sprites and the controls that
// say what the player can do with it.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "progression/skin_manager.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class SkinGridItem : public engine::ComponentOf<SkinGridItem, engine::Behaviour> {
public:
    static inline int skinIndex = 0;

    Skin skin;
    SkinType type = SkinType::premium;
    int skinId = 0;  // 1-based number in the family
    int cost = 0;

    engine::ui::Text* coinTxt = nullptr;
    engine::ui::Text* levelTxt = nullptr;
    engine::GameObject* useBtn = nullptr;
    engine::GameObject* cancelBtn = nullptr;
    engine::GameObject* buyBtn = nullptr;
    engine::GameObject* adsBtn = nullptr;
    engine::GameObject* lockedBtn = nullptr;
    engine::GameObject* lockedAdsBtn = nullptr;
    engine::GameObject* lockedTornament = nullptr;
    engine::GameObject* youtube = nullptr;
    engine::GameObject* facebook = nullptr;
    engine::GameObject* twitter = nullptr;
    engine::ui::Image* kafa = nullptr;
    engine::ui::Image* boynuz1 = nullptr;
    engine::ui::Image* boynuz2 = nullptr;
    engine::ui::Image* govde1 = nullptr;
    engine::ui::Image* govde2 = nullptr;
    engine::ui::Image* govde3 = nullptr;
    engine::ui::Image* govde4 = nullptr;
    engine::ui::Image* kuyruk = nullptr;
    engine::Color panels[2];  // card backgrounds; unique cards use the second
    engine::ui::Image* panel = nullptr;
    engine::GameObject* uniqueText = nullptr;

    void Fill(const Skin& _skin, SkinType _type, int id, int _cost, const std::string& levelNumber);
    void SetAsUse();
    void SetAsCancel();

    void Select();
    void Cancel();
    void Buy();
    void OpenYoutube();
    void OpenFacebook();
    void OpenTwitter();
    void UnlockSocialMedia();

    // What the card shows: "worn", "owned", "buy" or "locked".
    const char* State() const;

    void remapReferences(const engine::CloneMap& m) override;

private:
    void OpenSocial(const char* settingKey);
    void BindControls();
};
