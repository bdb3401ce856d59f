/*
 * Defines the match's modes and states as 32-bit enums with explicit values, plus their text
 * conversions.
 */
#pragma once
#include <cstdint>

enum class GameMode : int32_t {
    FastGame = 0,
    Tournament = 1,
    BattleRoyale = 2,
    Boss = 3,
};

enum class GameState : int32_t {
    MainMenu = 0,
    InGame = 1,
    GameOver = 2,
    TournamentRoundOver = 3,
};

const char* toString(GameMode mode);
const char* toString(GameState state);
