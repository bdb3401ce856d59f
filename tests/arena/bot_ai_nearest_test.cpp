// The bots' look for the nearest other snake reads the heads side by side in the head table.
// Whatever happens to the snakes and the list between two looks, the answer must be the one
// the plain walk over the list gives.
#include <functional>
#include <memory>
#include <random>

#include "arena/head_table.h"
#include "bot_ai_fixture.h"

namespace botai {
namespace {

// The rule itself: every snake of the list in order, skipping the looker's ID and snakes
// without a head; strictly within 10 units and strictly nearer than the best so far.
const Player* PlainNearest(const EnemyControl& bot, const std::vector<Player*>& list) {
    const Player* want = nullptr;
    float best = 10.0f;
    for (const Player* p : list) {
        if (!p || p->playerID == bot.playerID || !p->head) continue;
        const float d = engine::distance(bot.head->Position(), p->head->Position());
        if (d < best) best = d, want = p;
    }
    return want;
}

struct BotAiNearest : BotAiFixture {
    float nextScale = 1.0f;
    std::vector<std::unique_ptr<BodyPart>> outsideHeads;

    // Each head gets a scale of its own, so the look's recorded scale names the snake it took.
    void markHeads() {
        nextScale = 1.0f;
        for (const auto& s : snakes)
            if (s->head) s->head->SetScale(nextScale += 0.001f);
    }

    // A bot whose head is a record made here and set from outside SetHead.
    EnemyControl* addWithOutsideHead(Vec3 at) {
        auto s = std::make_unique<EnemyControl>();
        outsideHeads.push_back(std::make_unique<BodyPart>(nullptr, nullptr, at));
        s->head = outsideHeads.back().get();
        EnemyControl* raw = s.get();
        gm->allPlayers.push_back(raw);
        snakes.push_back(std::move(s));
        return raw;
    }

    // Builds a new bot in the place of an old one, as the roster does with a spare bot.
    static void rebuild(EnemyControl* bot, Vec3 at) {
        std::destroy_at(bot);
        start(bot, at);
    }
    // Two at once: the first rebuilt takes the head slot the second freed, and the other way.
    static void rebuildCrossed(EnemyControl* first, Vec3 atFirst, EnemyControl* second, Vec3 atSecond) {
        std::destroy_at(first);
        std::destroy_at(second);
        start(first, atFirst);
        start(second, atSecond);
    }
    static void start(EnemyControl* bot, Vec3 at) {
        std::construct_at(bot);
        bot->SetHead(nullptr);
        bot->MyStart();
        bot->MyStart(at, 60);
    }

    // The look against the rule, for one looker.
    void expectPlainAnswer(const EnemyControl& bot) {
        const Player* want = PlainNearest(bot, gm->allPlayers);
        EnemyInfo info;
        ASSERT_EQ(bot.FindNearestEnemy(info), want != nullptr);
        if (!want) return;
        EXPECT_EQ(info.scale, want->head->Scale());
        EXPECT_EQ(info.enemyPosition, want->head->Position().xy());
        EXPECT_EQ(info.distance, engine::distance(bot.head->Position(), want->head->Position()));
    }
    void expectPlainAnswers() {
        for (const auto& s : snakes)
            if (auto* bot = dynamic_cast<EnemyControl*>(s.get()); bot && bot->head) {
                SCOPED_TRACE(bot->playerID);
                expectPlainAnswer(*bot);
            }
    }
};

// One change between two looks of a bot at (50, 50): A at 3 units, B at 6, C far off. The
// first look takes A; the second must see the change.
TEST_F(BotAiNearest, ALookSeesWhatChangedSinceTheLastOne) {
    struct Case {
        const char* name;
        std::function<void(BotAiNearest&, EnemyControl* a, EnemyControl* b, EnemyControl* c)> change;
        char want;  // 'A', 'B', 'C' or '-' for none
    };
    const Case cases[] = {
        {"a far head set next to the bot", [](auto&, auto*, auto*, auto* c) { c->head->SetPosition({51, 50, 0}); },
         'C'},
        {"the near head's record moved away",
         [](auto&, auto* a, auto*, auto*) { a->head->SetPositionRecord({70, 70, 0}); }, 'B'},
        {"the near snake steps away",
         [](auto&, auto* a, auto*, auto*) {
             a->speedScale = 300;  // 3 units a step
             a->_direction = {1, 0, 0};
             for (int k = 0; k < 3; ++k) a->MovementStep({1, 0, 0}, 1);
         },
         'B'},
        {"the near snake leaves the list",
         [](auto& f, auto*, auto*, auto*) { f.gm->allPlayers.erase(f.gm->allPlayers.begin() + 1); }, 'B'},
        {"the near and the next snake leave the list",
         [](auto& f, auto*, auto*, auto*) {
             f.gm->allPlayers.erase(f.gm->allPlayers.begin() + 1, f.gm->allPlayers.begin() + 3);
         },
         '-'},
        {"a new bot is built far off in the near one's place",
         [](auto&, auto* a, auto*, auto*) { rebuild(a, {90, 90, 0}); }, 'B'},
        {"the near and the next bot are rebuilt in each other's head slots",
         [](auto&, auto* a, auto* b, auto*) { rebuildCrossed(a, {90, 90, 0}, b, {52, 50, 0}); }, 'B'},
        {"the near snake takes a new head far off",
         [](auto&, auto* a, auto*, auto*) { a->SetHead(nullptr)->SetPosition({90, 90, 0}); }, 'B'},
        {"the near snake is cut", [](auto&, auto* a, auto*, auto*) { a->Loose(3, false); }, 'A'},
        {"the near snake dies where it is", [](auto&, auto* a, auto*, auto*) { a->Loose(0, false); }, 'A'},
        {"a snake at the same distance comes first in the list",
         [](auto& f, auto*, auto* b, auto*) {
             b->head->SetPosition({47, 50, 0});
             std::swap(f.gm->allPlayers[1], f.gm->allPlayers[2]);
         },
         'B'},
        {"the table grows past its room, then the near head moves",
         [](auto& f, auto* a, auto*, auto*) {
             for (int k = 0; k < 600; ++k) f.add({float(k % 100), 95, 0}, {1, 0}, 10);
             a->head->SetPosition({52, 50, 0});
         },
         'A'},
        {"a far snake's ID is the bot's own",
         [](auto& f, auto*, auto*, auto* c) {
             c->playerID = f.gm->allPlayers[0]->playerID;
             c->head->SetPosition({51, 50, 0});
         },
         'A'},
        {"a snake whose head was set from outside comes near",
         [](auto& f, auto*, auto*, auto*) { f.addWithOutsideHead({50, 51, 0}); }, 'X'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->allPlayers.clear();
        snakes.clear();
        outsideHeads.clear();
        EnemyControl* bot = add({50, 50, 0}, {1, 0});
        EnemyControl* a = add({53, 50, 0}, {0, 1});
        EnemyControl* b = add({56, 50, 0}, {0, 1});
        EnemyControl* far = add({80, 80, 0}, {0, 1});
        markHeads();
        ASSERT_NE(HeadTable::get().rowsOf(gm->allPlayers), nullptr);  // the heads are read side by side
        EnemyInfo info;
        ASSERT_TRUE(bot->FindNearestEnemy(info));
        ASSERT_EQ(info.scale, a->head->Scale());

        c.change(*this, a, b, far);
        markHeads();
        const Player* want = c.want == 'A'   ? a
                             : c.want == 'B' ? b
                             : c.want == 'C' ? far
                             : c.want == 'X' ? gm->allPlayers.back()
                                             : nullptr;
        ASSERT_EQ(PlainNearest(*bot, gm->allPlayers), want);  // the case is what it says
        expectPlainAnswer(*bot);
    }
}

// A seeded model: snakes on a small grid of whole units (so ties are common) are moved, cut,
// killed, rebuilt in place, given new heads, dropped from the list, put back, swapped and
// listed twice; after every change every bot's look must be the plain walk's answer.
TEST_F(BotAiNearest, EveryLookAgreesWithThePlainWalkWhateverHappens) {
    std::mt19937 gen(20261226);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); };
    auto spot = [&] {
        std::uniform_int_distribution<int> c(40, 60);
        return Vec3(float(c(gen)), float(c(gen)), 0);
    };
    auto unit = [&] {
        std::uniform_real_distribution<float> u(-1, 1);
        return Vec3(u(gen), u(gen), 0).normalized();
    };
    for (int i = 0; i < 30; ++i) add(spot(), unit());
    addWithOutsideHead(spot());
    auto bot = [&](size_t i) { return dynamic_cast<EnemyControl*>(snakes[i].get()); };

    for (int step = 0; step < 1500; ++step) {
        auto& list = gm->allPlayers;
        EnemyControl* s = bot(pick(snakes.size()));
        const bool outside = s->head && HeadTable::get().slotOf(*s->head) == HeadTable::kNone;
        switch (pick(12)) {
            case 0:
                if (s->head) s->head->SetPosition(spot());
                break;
            case 1:
                if (s->head) s->head->SetPositionRecord(spot() + Vec3(0.5f, 0, 0));
                break;
            case 2:
                if (!outside && s->partCount() > 0) s->MovementStep(unit(), 40);
                break;
            case 3:
                if (!list.empty()) list.erase(list.begin() + std::ptrdiff_t(pick(list.size())));
                break;
            case 4:
                list.push_back(s);
                break;
            case 5:
                if (list.size() > 1) std::swap(list[pick(list.size())], list[pick(list.size())]);
                break;
            case 6:
                if (EnemyControl* t = bot(pick(snakes.size())); t != s && !outside && t->head &&
                                                                HeadTable::get().slotOf(*t->head) != HeadTable::kNone)
                    rebuildCrossed(s, spot(), t, spot());
                else if (!outside)
                    rebuild(s, spot());
                break;
            case 7:
                if (!outside) s->SetHead(nullptr)->SetPosition(spot());
                break;
            case 8:
                if (!outside && s->partCount() > 2) s->Loose(int(pick(size_t(s->partCount()))), false);
                break;
            case 9:
                if (list.size() > 3) list.erase(list.begin() + 1, list.begin() + 3);
                break;
            case 10:
                if (snakes.size() < 60) add(spot(), unit());
                break;
            case 11:
                if (!list.empty()) list.insert(list.begin() + std::ptrdiff_t(pick(list.size())), nullptr);
                break;
        }
        markHeads();
        SCOPED_TRACE(step);
        expectPlainAnswers();
        if (HasFatalFailure()) return;
    }
}

// Bound heads keep their values in the table and take them back when freed; a freed head
// record written later does not reach the slot another head has taken since.
TEST_F(BotAiNearest, FreedHeadsTakeTheirValuesAndLeaveTheTableAlone) {
    HeadTable& table = HeadTable::get();
    BodyPart first(nullptr, nullptr, {1, 2, 0});
    first.SetScale(3);
    first.SetForwardAngle(4);
    table.bind(first);
    const uint32_t slot = table.slotOf(first);
    ASSERT_NE(slot, HeadTable::kNone);
    EXPECT_EQ(&table.slot(slot).pose, &first.Pose());
    first.SetPosition({5, 6, 0});
    EXPECT_EQ(table.slot(slot).pose.position, Vec3(5, 6, 0));

    table.unbind(first);
    EXPECT_TRUE(first.posedHere());
    EXPECT_EQ(first.Position(), Vec3(5, 6, 0));
    EXPECT_EQ(first.Scale(), 3);
    EXPECT_EQ(first.ForwardAngle(), 4);

    BodyPart second(nullptr, nullptr, {7, 8, 0});
    table.bind(second);
    const uint32_t again = table.slotOf(second);
    first = BodyPart();
    first.SetPosition({9, 9, 0});
    EXPECT_EQ(table.slot(again).pose.position, Vec3(7, 8, 0));
    EXPECT_EQ(table.slotOf(first), HeadTable::kNone);
    table.unbind(second);
}

}  // namespace
}  // namespace botai
