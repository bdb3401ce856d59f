/*
 * Turns match modes and states into fixed text. The strings are literals, so callers never free
 * them, and a value outside the enum, such as a bad cast, gives "Unknown".
 */
#include "match/game_mode.h"

const char* toString(GameMode mode) {
    switch (mode) {
        case GameMode::FastGame: return "FastGame";
        case GameMode::Tournament: return "Tournament";
        case GameMode::BattleRoyale: return "BattleRoyale";
        case GameMode::Boss: return "Boss";
    }
    return "Unknown";
}

const char* toString(GameState state) {
    switch (state) {
        case GameState::MainMenu: return "MainMenu";
        case GameState::InGame: return "InGame";
        case GameState::GameOver: return "GameOver";
        case GameState::TournamentRoundOver: return "TournamentRoundOver";
    }
    return "Unknown";
}
