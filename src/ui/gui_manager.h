#pragma once
// The screens' controller: main menu, in-match display and the menu labels.
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
class Image;
class Button;
}  // namespace engine::ui

class StoreReviewPrompt;

class GUiManager : public engine::ComponentOf<GUiManager, engine::Behaviour> {
public:
    // ---- panels
    engine::GameObject* mainMenuPanel = nullptr;
    engine::GameObject* InGameMenuPanel = nullptr;
    engine::GameObject* coinInterface = nullptr;
    // ---- score labels
    engine::ui::Text* scoreInGameTxt = nullptr;
    engine::ui::Text* maxScoreInGameTxt = nullptr;
    engine::ui::Text* higheScoreEndGameTxt = nullptr;
    engine::ui::Text* yourScore = nullptr;
    engine::ui::Text* coinCountTxt = nullptr;
    // ---- boosters in the HUD and the menu
    engine::ui::Text* ghostBoosterCountTxtInGame = nullptr;
    engine::ui::Text* growBoosterCountTxtInGame = nullptr;
    engine::ui::Text* ghostBoosterCountTxtInMain = nullptr;
    engine::ui::Text* growBoosterCountTxtInMain = nullptr;
    engine::ui::Image* ghostBoosterTimeImage = nullptr;
    engine::ui::Image* growBoosterTimeImage = nullptr;
    // ---- popups
    engine::GameObject* battleRoyalePopup = nullptr;
    // ---- mode gating
    engine::ui::Button* brBtn = nullptr;
    // ---- other
    std::vector<engine::GameObject*> objToHide;  // hidden until the first match is finished
    engine::GameObject* timer = nullptr;         // the in-match timer display
    ::StoreReviewPrompt* StoreReviewPrompt = nullptr;

    void Start() override;  // the menus' start-up

    void SetStartGameUI();
    void SetEndGameUI();
    void CheckFirstLogin();
    void ShowBRResultPopUp();
    void HideBRResultPopUp();  // the result popup's control: on to the roulette
    void ShowRoulettePopUp();
    void PlayEatAudio() {}

    void remapReferences(const engine::CloneMap& m) override;
};
