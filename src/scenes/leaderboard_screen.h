#pragma once
namespace engine {
class World;
class GameObject;
}  // namespace engine

class BackendManager;

// The online leaderboard screen (three tabs, 50 rows, the online name field) and the
// services behind it: BackendManager, PostToLeaderboard and GameServicesController. The
// menu gets the button that opens the screen.
BackendManager* buildLeaderboardScreen(engine::World& w, engine::GameObject* canvas, engine::GameObject* menu);

// Country flags as sprites "flags/XX", from the folder of 16 by 11 pictures named xx.png.
void RegisterFlagSprites(const char* folder);
