#pragma once
#include <cstdint>

// The last situation a bot classified (Player::aistate); nothing else reads it.
enum class EnemyAIState : int32_t {
    ArkadanTakipEdiyor = 0,    // following another snake from behind
    ArkadanTakipEdiliyor = 1,  // being followed from behind
    KafaKafayaGeliyor = 2,     // coming head to head
    DikAciIleGeliyor = 3,      // crossing at a right angle
    Bos = 4,                   // never assigned by a decision
};
