#pragma once
// The match driver: opens a quick match, creates the snakes, runs the frame step that
// moves them and resolves contacts, replaces dead bots, ends the match and runs the
// boss battle that a quick match turns into.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/net/web.h"
#include "match/game_mode.h"
#include "match/name_labels.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine

class Player;
class EnemyControl;
class GameObj;
class nameScript;
class LeaderboardManager;
class GUiManager;
class TerrainManager;
class MoveJoystick;
class BRZoneController;
class TournamentManager;

class GameManager : public engine::ComponentOf<GameManager, engine::Behaviour> {
public:
    static GameManager* instance;
    static int enemyCount;
    // Dead bots leave their records and eaten heads to the bots that replace them (see
    // KeepForReuse); off only to compare with fresh ones.
    static inline bool reuseDeadBots = true;

    // ---- fields the scene sets (and match state), in declaration order
    engine::Camera* myCamera = nullptr;
    engine::Transform* nameCanvas = nullptr;
    engine::GameObject* nameTxtTemplate = nullptr;
    GameState gameState = GameState::MainMenu;
    engine::Transform* playerTransform = nullptr;  // declared; nothing uses it
    std::vector<Player*> allPlayers;
    std::vector<GameObj*> allDeadParts;
    Player* myPlayer = nullptr;
    engine::GameObject* botTemplate = nullptr;
    engine::GameObject* playerTemplate = nullptr;
    nameScript* names = nullptr;
    LeaderboardManager* leaderboard = nullptr;
    GUiManager* guiManager = nullptr;
    engine::GameObject* fader = nullptr;
    class TerrainManager* TerrainManager = nullptr;
    engine::GameObject* skull = nullptr;
    MoveJoystick* _MoveJoystick = nullptr;
    engine::GameObject* noInternetPopup = nullptr;
    engine::GameObject* doubleMassPopup = nullptr;
    engine::GameObject* loader = nullptr;
    float _maxSize = 100;
    engine::GameObject* panelClassic = nullptr;
    engine::GameObject* panelBR = nullptr;
    GameMode _GameMode = GameMode::FastGame;
    engine::ui::Text* playersBRLeftTxt = nullptr;
    int playersBRLeftCount = 50;
    engine::GameObject* winBR = nullptr;
    engine::GameObject* brSearchPlayersPopup = nullptr;
    BRZoneController* zoneController = nullptr;  // the battle royale's walls
    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* winBoss = nullptr;
    engine::GameObject* faderBossFight = nullptr;
    engine::GameObject* joystick = nullptr;
    engine::GameObject* redTimer = nullptr;
    // ---- the tournament's screens
    engine::GameObject* tournamentUI = nullptr;
    engine::GameObject* currentRoundPopup = nullptr;
    engine::GameObject* revivePopup = nullptr;
    engine::GameObject* tournamentEndPopup = nullptr;
    engine::GameObject* tournamentEndWin = nullptr;
    engine::GameObject* tournamentEndOver = nullptr;
    engine::ui::Text* roundPassedTxt = nullptr;
    engine::ui::Text* rewardTournamentTxt = nullptr;
    TournamentManager* _TournamentManager = nullptr;

    GameManager() = default;
    GameManager(const GameManager& o);
    ~GameManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;  // the per-frame step
    void OnDestroy() override;

    // ---- match lifecycle
    void PlayFastGame();
    void ShowFader(bool isRewarded);
    void CheckGameMode(bool isRewarded);
    engine::Sequence Fader(bool isRewarded);
    void StartGame(bool isRewarded);
    Player* GetPlayerWithID(int id) const;
    void CameraUpdate();
    void SetPlayers();
    // Writes the name labels' places into their objects: before a drawing, or a reader's look.
    static void WriteNameLabels();
    engine::Sequence CheckInternet(std::function<void(bool)> action);
    void ReloadScene();
    static void LogList(const std::vector<Player*>& list);

    // ---- roster
    engine::Vec2 GetUniquePosition();
    void SpawnAI(engine::ui::Text* label);
    void ReStartEnemy(Player* deadEnemy);
    void SpawnEnemies();
    // Bots spawned by SpawnEnemies for a number of finished matches.
    static int EnemyCountForBattles(int battleCount);
    // Start length of a new bot at a match time (before the battle-royale bonus).
    static int DrawBotLength(float matchTime);

    // ---- game over
    engine::Sequence GameOver();
    void ShowSkull();
    void HideSkull();

    // ---- battle royale
    void PlayBattleRoyale();
    void ShowBRSearchPlayers();
    void HideSearchPlayers();
    engine::Sequence FaderBattleRoyale(bool isRewarded);
    void ResetAllBRParams();
    engine::Sequence DecreaseZone();
    void LeftPlayerBRCount();
    engine::Sequence ShowBRResult();

    // ---- boss battle
    void StartBossBattle();
    void SpawnAIBoss(engine::ui::Text* label);
    void TransferPlayer();
    void BossDefeat();

    // ---- tournament
    void StartNewTournament();
    void ShowFaderTournament();
    void StartNextRoundTournament();
    void TournamentRoundOver();
    engine::Sequence GameOverTournament();
    void ShowRevivePopup();
    void ShowRewRevive();
    void TournamentRevive();
    // The revive popup's decline: the tournament ends as a loss.
    void DeclineRevive();
    void ShowTournamentEndPopup(bool isWin);
    void FinishTournament();

    // ---- advertising
    void RequestInterstitial();
    // The double-experience popup's accept control.
    void AskDoubleExperience();

    void remapReferences(const engine::CloneMap& m) override;

private:
    void RemapTournamentReferences(const engine::CloneMap& m);
    // Out of line, so that Player may stay incomplete here.
    struct Owned {
        std::vector<std::unique_ptr<Player>> list;
        Owned();
        ~Owned();
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
    };
    template <class T>
    T* adopt(std::unique_ptr<T> p);
    engine::ui::Text* MakeNameLabel(engine::Vec3 position);
    // A bot replaced by ReStartEnemy leaves its record and its head object for a later bot:
    // the record is destroyed and constructed anew in its storage, and the head, once eaten
    // (hidden for good), is made a fresh copy of botTemplate by the world. Neither shows any
    // trace of the dead bot; only the memory is the same.
    void KeepForReuse(Player* deadBot);
    EnemyControl* NewBot();
    engine::GameObject* NewBotHead(engine::Vec3 at);
    // The double-mass offer when connected, else the no-internet notice.
    void AfterConnectivityCheck(bool connected);

    // The snakes this driver made; they live as long as the scene (dead bodies on the
    // arena point at their parts). A copy of the driver starts without any.
    Owned _owned;
    std::vector<EnemyControl*> _spareBots;          // dead, owned, out of every list
    std::vector<engine::GameObject*> _spareHeads;  // their heads, dead bodies until eaten
    // Room that a match of `snakes` snakes may need in play, taken when it starts and again
    // when the roster passes the one it was taken for (see game_manager_room.cpp).
    void KeepRoomFor(size_t snakes);
    size_t _roomFor = 0;
    engine::RequestHandle _internetRequest;
    NameLabels _nameLabels;  // where SetPlayers put the labels, until a drawing
};
