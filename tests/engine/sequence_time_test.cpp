#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
struct Owner : ComponentOf<Owner, Behaviour> {};

struct SequenceTest : ::testing::Test {
    World world;
    Owner* owner = nullptr;
    std::vector<std::string> log;
    void SetUp() override { owner = world.createObject("owner")->AddComponent<Owner>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }
    Sequence waits(float seconds, std::string tag) {
        log.push_back(tag + ":begin");
        co_await wait(seconds);
        log.push_back(tag + ":end@" + std::to_string(world.frameCount()));
    }
    Sequence twoWaits(float first, float second, std::string tag) {
        co_await wait(first);
        log.push_back(tag + ":1@" + std::to_string(world.frameCount()));
        co_await wait(second);
        log.push_back(tag + ":2@" + std::to_string(world.frameCount()));
    }
    Sequence startsAnother(float delay) {
        co_await wait(delay);
        owner->StartCoroutine(waits(0.5f, "e"));
    }
    Sequence waitsForNaN(bool& wentOn) {
        co_await wait(std::numeric_limits<float>::quiet_NaN());
        wentOn = true;
    }
};
}  // namespace

TEST_F(SequenceTest, FirstStepRunsAtOnceAndWaitCountsGameTime) {
    owner->StartCoroutine(waits(1.0f, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:begin"}));
    steps(59);
    EXPECT_EQ(log.size(), 1u);
    steps(1);
    EXPECT_EQ(log.back(), "a:end@60");
}

// Many sequences of one owner, waiting different times, each in steps of its own: every one
// goes on at its own frame, those of one frame in the order they were started, and those
// that end leave the others waiting.
TEST_F(SequenceTest, ManyWaitsOfOneOwnerEachGoOnAtTheirOwnFrame) {
    owner->StartCoroutine(twoWaits(0.5f, 0.5f, "a"));   // frames 30, 60
    owner->StartCoroutine(twoWaits(1.0f, 0.25f, "b"));  // 60, 75
    owner->StartCoroutine(twoWaits(0.25f, 1.0f, "c"));  // 15, 75
    owner->StartCoroutine(twoWaits(0.5f, 2.0f, "d"));   // 30, 150
    bool never = false;
    owner->StartCoroutine(waitsForNaN(never));
    steps(100);
    EXPECT_EQ(log, (std::vector<std::string>{"c:1@15", "a:1@30", "d:1@30", "a:2@60", "b:1@60", "b:2@75",
                                             "c:2@75"}));
    EXPECT_EQ(owner->runningCoroutines(), 2u);  // d and the one that never goes on
    // Started by a step of its owner's sequence: it waits for its own time from there.
    owner->StartCoroutine(startsAnother(0.1f));
    steps(60);
    EXPECT_EQ(log.back(), "d:2@150");
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[7], "e:begin");
    EXPECT_EQ(log[8], "e:end@136");
    EXPECT_FALSE(never);
    EXPECT_EQ(owner->runningCoroutines(), 1u);
}

TEST_F(SequenceTest, UntilAndNextFrameAndNestedSequences) {
    bool flag = false;
    auto inner = [&]() -> Sequence {
        co_await nextFrame();
        log.push_back("inner@" + std::to_string(world.frameCount()));
    };
    auto outer = [&]() -> Sequence {
        co_await until([&] { return flag; });
        log.push_back("flag@" + std::to_string(world.frameCount()));
        co_await inner();
        log.push_back("outer done@" + std::to_string(world.frameCount()));
    };
    owner->StartCoroutine(outer());
    steps(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    steps(1);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"flag@4", "inner@5", "outer done@5"}));
    EXPECT_EQ(owner->runningCoroutines(), 0u);
}

TEST_F(SequenceTest, StopsWhenOwnerIsDeactivatedOrDestroyed) {
    owner->StartCoroutine(waits(0.5f, "hidden"));
    owner->gameObject()->SetActive(false);
    steps(60);
    owner->gameObject()->SetActive(true);
    steps(60);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:begin"}));

    owner->StartCoroutine(waits(0.5f, "gone"));
    world.destroy(owner->gameObject());
    steps(60);  // the frame is freed with its owner; nothing runs after it
    EXPECT_EQ(log.back(), "gone:begin");
}

// A step that hides its own owner stops every sequence of it, the running one included; the
// running frame must outlive its own step (the sanitizers see a freed frame being resumed).
TEST_F(SequenceTest, AStepThatHidesItsOwnerStopsAllItsSequencesSafely) {
    auto hider = [this](std::string tag) -> Sequence {
        co_await wait(0.25f);
        log.push_back(tag + ":hides");
        owner->gameObject()->SetActive(false);
        log.push_back(tag + ":after");
        co_await nextFrame();
        log.push_back(tag + ":never");
    };
    owner->StartCoroutine(waits(0.5f, "other"));
    owner->StartCoroutine(hider("h"));
    steps(60);
    EXPECT_EQ(log, (std::vector<std::string>{"other:begin", "h:hides", "h:after"}));
    EXPECT_EQ(owner->runningCoroutines(), 0u);
    // Started again once shown, sequences run as before.
    owner->gameObject()->SetActive(true);
    owner->StartCoroutine(waits(0.1f, "again"));
    steps(10);
    EXPECT_EQ(log.back(), "again:end@66");
}

TEST_F(SequenceTest, TimeScaleZeroStopsClockSequencesAndCallbacks) {
    int called = 0;
    owner->Invoke("Ping", 0.5f, [&] { ++called; });
    owner->StartCoroutine(waits(0.5f, "s"));
    steps(10);
    world.setTimeScale(0);
    double frozen = world.time();
    steps(600);
    EXPECT_EQ(world.time(), frozen);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(log.size(), 1u);
    world.setTimeScale(1);
    steps(20);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SequenceTest, InvokeByNameRunsOnceAndCancelsByName) {
    int hides = 0, checks = 0;
    owner->registerOperation("HideSkull", [&] { ++hides; });
    owner->registerOperation("timeCheckActivate", [&] { ++checks; });
    owner->Invoke("HideSkull", 1.0f);
    owner->Invoke("timeCheckActivate", 1.0f);
    EXPECT_TRUE(owner->IsInvoking("HideSkull"));
    owner->CancelInvoke("timeCheckActivate");
    steps(120);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(owner->IsInvoking("HideSkull"));
}

// A destroyed owner leaves an empty slot in the list of timed behaviours until the next
// tick; a timer started before then is still placed in order and runs.
TEST_F(SequenceTest, ATimerStartedWhileAGoneOwnersSlotIsEmptyRuns) {
    owner->Invoke("Later", 5.0f, [] {});
    world.destroy(owner->gameObject());
    steps(1);
    auto* other = world.createObject("other")->AddComponent<Owner>();
    int called = 0;
    other->Invoke("Ping", 0.1f, [&] { ++called; });
    other->StartCoroutine(waits(0.1f, "s"));
    steps(10);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(log.back(), "s:end@7");
}

// What a sequence waits for, as the frame reads it to pass over those whose time has not come.
TEST_F(SequenceTest, WakeTimeTellsWhenASequenceMayGoOn) {
    auto started = [](Sequence s) {
        s.handle().resume();  // its first step, as StartCoroutine runs it
        return s;
    };
    steps(3);
    Sequence timed = started(waits(0.5f, "t"));
    EXPECT_EQ(Sequence::wakeTime(timed.handle()), world.time() + 0.5);
    bool wentOn = false;
    Sequence never = started(waitsForNaN(wentOn));
    EXPECT_EQ(Sequence::wakeTime(never.handle()), std::numeric_limits<double>::infinity());
    constexpr double kAnyFrame = -std::numeric_limits<double>::infinity();
    Sequence frame = started([]() -> Sequence { co_await nextFrame(); }());
    EXPECT_EQ(Sequence::wakeTime(frame.handle()), kAnyFrame);
    Sequence condition = started([]() -> Sequence { co_await until([] { return false; }); }());
    EXPECT_EQ(Sequence::wakeTime(condition.handle()), kAnyFrame);
    // Waiting for a sequence inside it, which waits for a time: asked every frame.
    Sequence nested = started([](SequenceTest* t) -> Sequence { co_await t->waits(1.0f, "inner"); }(this));
    EXPECT_EQ(Sequence::wakeTime(nested.handle()), kAnyFrame);
    Sequence ended = started([]() -> Sequence { co_return; }());
    EXPECT_TRUE(std::isnan(Sequence::wakeTime(ended.handle())));
    EXPECT_TRUE(std::isnan(Sequence::wakeTime({})));
}

// A wait and a timed callback of the same length, started together, end in the same frame,
// from any point of the clock: both end by one rule.
TEST_F(SequenceTest, AWaitAndATimedCallbackOfOneLengthEndInTheSameFrame) {
    const float lengths[] = {1.0f / 60, 0.1f, 0.25f, 1.0f / 3, 0.7f, 1.0f, 2.5f, 7.3f};
    for (int offset : {0, 37, 1001}) {
        steps(offset);
        std::vector<long long> waited, called;
        for (size_t i = 0; i < std::size(lengths); ++i) {
            owner->StartCoroutine([](float s, std::vector<long long>& out) -> Sequence {
                co_await wait(s);
                out.push_back(World::get().frameCount());
            }(lengths[i], waited));
            owner->Invoke("Ping" + std::to_string(i), lengths[i],
                          [&called] { called.push_back(World::get().frameCount()); });
        }
        steps(60 * 8);
        SCOPED_TRACE("started at frame " + std::to_string(offset));
        ASSERT_EQ(waited.size(), std::size(lengths));
        EXPECT_EQ(waited, called);
        // Whole frames end on their own frame, not one later.
        EXPECT_EQ(waited[0], world.frameCount() - 60 * 8 + 1);
        EXPECT_EQ(waited[5], world.frameCount() - 60 * 8 + 60);
    }
}

TEST(RandomTest, RangesFollowTheirRules) {
    Random r(42);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);  // the upper end is excluded
        sawLow |= v == 0;
        float f = r.range(1.f, 99.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 99.f);
        Vec2 p = r.insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(Random(7).nextU32(), Random(7).nextU32());
    EXPECT_NE(Random(7).nextU32(), Random(8).nextU32());
}

TEST(ActionQueueTest, OtherThreadsEnqueueAndTheNextFrameRunsIt) {
    World world;
    int ran = 0;
    std::thread t([&] { world.enqueueMainThread([&] { ++ran; }); });
    t.join();
    EXPECT_EQ(ran, 0);
    world.step();
    EXPECT_EQ(ran, 1);
    world.step();
    EXPECT_EQ(ran, 1);
}

// An action queued by an action, or by another thread while the queue runs, waits for the next frame.
TEST(ActionQueueTest, ActionsQueuedWhileTheQueueRunsRunOnTheNextFrame) {
    World world;
    std::vector<long long> ranAt;
    world.enqueueMainThread([&] {
        ranAt.push_back(world.frameCount());
        world.enqueueMainThread([&] { ranAt.push_back(world.frameCount()); });
        std::thread([&] { world.enqueueMainThread([&] { ranAt.push_back(world.frameCount()); }); }).join();
    });
    world.step();
    EXPECT_EQ(ranAt, (std::vector<long long>{1}));
    world.step();
    EXPECT_EQ(ranAt, (std::vector<long long>{1, 2, 2}));
    world.step();
    EXPECT_EQ(ranAt.size(), 3u);
}

namespace {
// Each plan is a sequence of waits; the sequence logs every step it goes on with, by frame.
Sequence Planned(std::vector<float> waits, int tag, std::vector<std::string>& log) {
    for (size_t k = 0; k < waits.size(); ++k) {
        co_await wait(waits[k]);
        log.push_back(std::to_string(tag) + "." + std::to_string(k) + "@" + std::to_string(World::get().frameCount()));
    }
}

// Runs the plans, all on one owner or each on an owner of its own; logs the steps and, each
// frame, how many sequences are still running.
std::vector<std::string> RunPlans(const std::vector<std::vector<float>>& plans, bool oneOwner) {
    World world;
    std::vector<std::string> log;
    std::vector<Owner*> owners;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (oneOwner ? owners.empty() : true) owners.push_back(world.createObject("o")->AddComponent<Owner>());
        owners.back()->StartCoroutine(Planned(plans[i], int(i), log));
    }
    for (int f = 0; f < 200; ++f) {
        world.step();
        size_t running = 0;
        for (Owner* o : owners) running += o->runningCoroutines();
        log.push_back("running " + std::to_string(running));
    }
    return log;
}
}  // namespace

// Hundreds of sequences of one owner, with waits of every length (ties, zero, a frame, over
// the whole run) ending at scattered frames: each goes on exactly when it would alone, those of
// one frame in the order they were started.
TEST(SequenceRuns, ManySequencesOfOneOwnerGoOnAsEachWouldAlone) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> count(1, 4), pick(0, 7);
    std::uniform_real_distribution<float> any(0.0f, 2.0f);
    const float fixed[] = {0.0f, 1.0f / 60.0f, 0.1f, 0.25f, 0.5f, 1.0f, 1.5f};
    std::vector<std::vector<float>> plans(300);
    for (auto& p : plans)
        for (int k = count(gen); k > 0; --k) {
            int c = pick(gen);
            p.push_back(c < 7 ? fixed[c] : any(gen));
        }
    const auto alone = RunPlans(plans, false);
    const auto together = RunPlans(plans, true);
    EXPECT_EQ(together, alone);
    EXPECT_GT(alone.size(), 200u + 300u);
}
