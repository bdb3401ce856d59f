/*
 * Pins the text in which unlocked skins are stored: each number is followed by an underscore,
 * added at the end and found only as a whole number. The first tests call the string functions
 * alone; the later ones unlock through the profile, where each family has its own string.
 */
#include <string>

#include "progression/items.h"
#include "profile_fixture.h"

using progression_test::ProfileFixture;

TEST(ProfileSkinSet, MemberTestNeedsBothUnderscores) {
    struct Case {
        const char* set;
        int n;
        bool member;
    };
    // 10 is not found in _0_1_, nor 5 in _15_, while a leading 0 needs no underscore before it.
    const Case cases[] = {
        {"_0_", 0, true},   {"_0_", 1, false},     {"_0_1_", 1, true},    {"_0_1_", 10, false},
        {"_0_3_12_", 12, true}, {"_0_3_12_", 2, false}, {"_0_3_12_", 1, false}, {"0_", 1, false},
        {"0_1_", 1, true},  {"0_1_2_", 2, true},   {"_", 1, false},       {"_5_", 5, true},
        {"_15_", 5, false}, {"garbage", 3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Items::SkinSetContains(c.set, c.n), c.member) << c.set << " " << c.n;
}

TEST(ProfileSkinSet, AppendingKeepsTheEncoding) {
    EXPECT_EQ(Items::SkinSetWith("_0_", 3), "_0_3_");
    EXPECT_EQ(Items::SkinSetWith(Items::SkinSetWith("_0_", 3), 12), "_0_3_12_");
    EXPECT_EQ(Items::SkinSetWith("0_", 1), "0_1_");
    EXPECT_EQ(Items::SkinSetWith("_", 5), "_5_");
    // The same number twice is harmless.
    EXPECT_TRUE(Items::SkinSetContains(Items::SkinSetWith("_5_", 5), 5));
}

using ProfileUnlock = ProfileFixture;

TEST_F(ProfileUnlock, UnlockingWritesEachFamilysSetAndFlushes) {
    Items::UnlockPrimativeSkin(1);
    Items::UnlockExperienceSkin(1);
    Items::UnlockUniqueSkin(2);
    Items::UnlockAdsSkin(5);
    // Relaunch() drops everything in memory, so the unlocks must have saved themselves by now.
    EXPECT_FALSE(Prefs::store().hasPendingChanges());
    Relaunch();
    EXPECT_EQ(Items::unlockedPrimativeSkins(), "_0_1_");
    // This family starts as 0_, without the leading underscore.
    EXPECT_EQ(Items::unlockedExperienceSkins(), "0_1_");
    EXPECT_EQ(Items::unlockedUniqueSkins(), "_2_");
    EXPECT_EQ(Items::unlockedAdsSkins(), "_5_");
    EXPECT_TRUE(Items::SkinSetContains(Items::unlockedExperienceSkins(), 1));
    EXPECT_FALSE(Items::SkinSetContains(Items::unlockedPrimativeSkins(), 10));
}

TEST_F(ProfileUnlock, AnyStoredContentIsAcceptedAndOnlyAppendedTo) {
    Prefs::SetString("unlockedPrimativeSkins", "not a list");
    Items::UnlockPrimativeSkin(4);
    EXPECT_EQ(Items::unlockedPrimativeSkins(), "not a list4_");
    // The 4 follows a letter, not an underscore, so it does not count as a member.
    EXPECT_FALSE(Items::SkinSetContains(Items::unlockedPrimativeSkins(), 4));
}
