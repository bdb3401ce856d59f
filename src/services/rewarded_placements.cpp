/*
 * Keeps one table for the whole program that leads from a placement number to the grant paying it.
 * Owners fill and empty their slot, and paying runs whatever grant is there at that moment.
 * Numbers are checked before the table is indexed, so one out of range is ignored or answered with
 * null or false.
 */
#include "services/rewarded_placements.h"

#include <array>

namespace {
struct Owner {
    const void* who = nullptr;
    RewardedPlacements::Grant grant;
};
// One slot more than there are placements lets the number serve as the index; slot 0 stays empty.
std::array<Owner, RewardedPlacements::kLast + 1>& owners() {
    static std::array<Owner, RewardedPlacements::kLast + 1> o;
    return o;
}
bool InRange(int p) { return p >= RewardedPlacements::kFirst && p <= RewardedPlacements::kLast; }
}  // namespace

const char* RewardedPlacements::Label(int placement) {
    static const char* const labels[] = {nullptr,          "ADS Double Mass", "ADS Double XP", "ADS Free Coins",
                                         "ADS Unlock Skin", "ADS Roulette",    "ADS Revive"};
    return InRange(placement) ? labels[placement] : nullptr;
}

void RewardedPlacements::SetOwner(int placement, const void* owner, Grant grant) {
    if (!InRange(placement)) return;
    owners()[size_t(placement)] = {owner, std::move(grant)};
}

void RewardedPlacements::ClearOwner(int placement, const void* owner) {
    if (!InRange(placement)) return;
    Owner& o = owners()[size_t(placement)];
    // If a new owner registers before the old one is destroyed, the old one's late clearing must
    // not remove the new grant.
    if (o.who == owner) o = {};
}

bool RewardedPlacements::HasOwner(int placement) {
    return InRange(placement) && owners()[size_t(placement)].grant != nullptr;
}

bool RewardedPlacements::Pay(int placement) {
    if (!HasOwner(placement)) return false;
    Grant g = owners()[size_t(placement)].grant;  // the grant may re-register its owner
    g();
    return true;
}
