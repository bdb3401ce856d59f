#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

// Logs every lifecycle call under its object's name.
class Probe : public ComponentOf<Probe, Behaviour> {
public:
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

private:
    void log(const char* call) const { g_calls.push_back(gameObject()->name + "." + call); }
};

// A persistent manager keeps one static instance; a second copy removes itself.
class Manager : public ComponentOf<Manager, Behaviour> {
public:
    static Manager* instance;
    int value = 0;
    void Awake() override {
        if (instance && instance != this) {
            World::get().destroy(gameObject());
            return;
        }
        instance = this;
        World::get().dontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
Manager* Manager::instance = nullptr;

struct LifecycleTest : ::testing::Test {
    World world;
    void SetUp() override {
        g_calls.clear();
        Manager::instance = nullptr;
    }
    Probe* probe(const std::string& name, Transform* parent = nullptr) {
        return world.createObject(name, parent)->AddComponent<Probe>();
    }
};
}  // namespace

TEST_F(LifecycleTest, SceneBuildWakesInCreationOrderThenStartsBeforeFirstUpdate) {
    world.registerScene("s", [this](World&) {
        probe("A");
        probe("B");
    });
    world.loadSceneNow("s");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    g_calls.clear();
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, FieldsSetDuringBuildAreVisibleInAwake) {
    std::string seen;
    struct Reader : ComponentOf<Reader, Behaviour> {
        std::string* out = nullptr;
        std::string field;
        void Awake() override { *out = field; }
    };
    world.registerScene("s", [&](World& w) {
        auto* r = w.createObject("r")->AddComponent<Reader>();
        r->out = &seen;
        r->field = "set by the scene";
    });
    world.loadSceneNow("s");
    EXPECT_EQ(seen, "set by the scene");
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnHide) {
    auto* parent = world.createObject("parent");
    parent->SetActive(false);
    probe("C", &parent->transform);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
    auto* a = probe("A");
    world.step();
    g_calls.clear();
    world.destroy(a->gameObject());
    EXPECT_TRUE(a->gameObject()->isDestroyed());
    EXPECT_EQ(world.objectCount(), 1u);
    world.step();
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, ReloadKeepsPersistentObjectsAndStaticsAndDropsTheRest) {
    static int staticCounter = 0;
    staticCounter = 0;
    world.registerScene("main", [&](World& w) {
        ++staticCounter;
        w.createObject("Manager")->AddComponent<Manager>()->value = staticCounter;
        w.createObject("SceneThing");
    });
    world.loadSceneNow("main");
    Manager* first = Manager::instance;
    ASSERT_NE(first, nullptr);
    world.loadScene("main");
    world.step();  // the load happens at the end of this frame
    world.step();  // the duplicate manager removes itself
    EXPECT_EQ(Manager::instance, first);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(staticCounter, 2);
    int managers = 0, things = 0;
    for (auto& r : world.roots()) {
        managers += r->name == "Manager";
        things += r->name == "SceneThing";
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(things, 1);
}

TEST_F(LifecycleTest, LoadRequestedDuringFrameWaitsForItsEnd) {
    int builds = 0;
    world.registerScene("a", [&](World& w) {
        ++builds;
        w.createObject("x");
    });
    world.loadSceneNow("a");
    world.loadScene("a");
    EXPECT_EQ(builds, 1);
    world.step();
    EXPECT_EQ(builds, 2);
    world.loadScene("nope");  // unknown scenes are refused and logged
    world.step();
    EXPECT_EQ(world.sceneName(), "a");
}

TEST_F(LifecycleTest, TemplateCopiesAreDeepAndReferencesPointIntoTheCopy) {
    struct Linker : ComponentOf<Linker, Behaviour> {
        GameObject* target = nullptr;
        int setting = 0;
        void remapReferences(const CloneMap& m) override { target = m.map(target); }
    };
    GameObject* tmpl = world.createTemplate("Head");
    GameObject* child = world.createObject("Horn", &tmpl->transform);
    child->transform.setLocalPosition({1, 0, 0});
    auto* link = tmpl->AddComponent<Linker>();
    link->target = child;
    link->setting = 7;
    tmpl->tag = "Enemy";

    GameObject* copy = world.instantiate(*tmpl, Vec3{10, 20, 0});
    ASSERT_NE(copy, tmpl);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->transform.position(), (Vec3{10, 20, 0}));
    ASSERT_EQ(copy->transform.childCount(), 1);
    GameObject* copiedChild = copy->transform.getChild(0)->gameObject();
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(copiedChild->transform.position(), (Vec3{11, 20, 0}));
    auto* copiedLink = copy->GetComponent<Linker>();
    EXPECT_EQ(copiedLink->target, copiedChild);
    EXPECT_EQ(copiedLink->setting, 7);
    copiedLink->setting = 9;
    EXPECT_EQ(link->setting, 7);
    // Templates are never found in play.
    EXPECT_EQ(world.findGameObjectsWithTag("Enemy").size(), 1u);
}

TEST_F(LifecycleTest, FindByTagSeesActiveObjectsOnly) {
    auto* a = world.createObject("a");
    a->tag = "Food";
    auto* b = world.createObject("b");
    b->tag = "Food";
    b->SetActive(false);
    auto found = world.findGameObjectsWithTag("Food");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a);
}

TEST_F(LifecycleTest, ChildTransformFollowsParentRotationAndScale) {
    auto* p = world.createObject("p");
    auto* c = world.createObject("c", &p->transform);
    c->transform.setLocalPosition({0, 1, 0});
    p->transform.setPosition({5, 5, 0});
    p->transform.setLocalRotation(90);
    p->transform.setLocalScale({2, 2, 2});
    Vec3 w = c->transform.position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.y, 5, 1e-5);
    c->transform.setParent(nullptr);
    EXPECT_NEAR(c->transform.position().x, 3, 1e-5);
}

// Every way an object gets or loses a parent keeps the transform's own parent flag in step.
TEST_F(LifecycleTest, ParentFlagFollowsEveryWayOfParenting) {
    auto* p = world.createObject("p");
    p->transform.setPosition({10, 0, 0});
    auto* made = world.createObject("made", &p->transform);
    EXPECT_TRUE(made->transform.hasParent());
    made->transform.setParent(nullptr);
    EXPECT_FALSE(made->transform.hasParent());
    made->transform.setParent(&p->transform);
    EXPECT_TRUE(made->transform.hasParent());

    GameObject* tmpl = world.createTemplate("tmpl");
    world.createObject("child", &tmpl->transform)->transform.setLocalPosition({1, 0, 0});
    GameObject* copy = world.instantiate(*tmpl, Vec3{2, 0, 0}, &p->transform);
    ASSERT_TRUE(copy->transform.hasParent());
    const GameObject* copiedChild = copy->children().front().get();
    EXPECT_TRUE(copiedChild->transform.hasParent());
    EXPECT_NEAR(copiedChild->transform.position().x, 3, 1e-5);  // world position goes through both parents
    GameObject* loose = world.instantiate(*tmpl, Vec3{4, 0, 0});
    EXPECT_FALSE(loose->transform.hasParent());
    EXPECT_NEAR(loose->transform.position().x, 4, 1e-5);
}

// Hidden and shown again, between frames or within one, an object updates once a frame, in
// creation order.
TEST_F(LifecycleTest, HiddenAndShownAgainUpdatesOnceAFrameInCreationOrder) {
    probe("A");
    GameObject* b = probe("B")->gameObject();
    probe("C");
    world.step();
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"hidden for a frame",
         [&] {
             b->SetActive(false);
             world.step();
             b->SetActive(true);
         }},
        {"hidden and shown before the next frame",
         [&] {
             b->SetActive(false);
             b->SetActive(true);
         }},
        {"hidden and shown three times",
         [&] {
             for (int i = 0; i < 3; ++i) {
                 b->SetActive(false);
                 b->SetActive(true);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.between();
        g_calls.clear();
        world.step();
        world.step();
        EXPECT_EQ(g_calls,
                  (std::vector<std::string>{"A.Update", "B.Update", "C.Update", "A.Update", "B.Update", "C.Update"}));
    }
}

// Objects shown again in any order, next to new ones, update in the order they were created.
TEST_F(LifecycleTest, ShownAgainInAnyOrderUpdatesInCreationOrder) {
    std::vector<GameObject*> objs;
    for (int i = 0; i < 12; ++i) objs.push_back(probe(std::to_string(i))->gameObject());
    world.step();
    for (int i : {3, 7, 0, 11, 5}) objs[size_t(i)]->SetActive(false);
    world.step();
    for (int i : {11, 5, 3, 0}) objs[size_t(i)]->SetActive(true);
    probe("12");
    world.step();  // 12 starts
    g_calls.clear();
    world.step();
    std::vector<std::string> want;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) want.push_back(std::to_string(i) + ".Update");
    EXPECT_EQ(g_calls, want);
}

// Hiding, showing, destroying and creating many objects between frames, in any mix: every
// frame updates exactly the live, shown ones, in creation order.
TEST_F(LifecycleTest, ManyObjectsShownAndHiddenUpdateInCreationOrderEveryFrame) {
    std::mt19937 rng(11);
    std::vector<GameObject*> objs;  // null once destroyed
    int made = 0;
    auto make = [&] { objs.push_back(probe(std::to_string(made++))->gameObject()); };
    for (int i = 0; i < 150; ++i) make();
    for (int frame = 0; frame < 80; ++frame) {
        const int changes = int(rng() % 12);
        for (int k = 0; k < changes; ++k) {
            GameObject*& o = objs[rng() % objs.size()];
            if (!o) continue;
            switch (rng() % 8) {
                case 0: world.destroy(o), o = nullptr; break;
                case 1: make(); break;
                case 2: o->SetActive(!o->activeSelf()), o->SetActive(!o->activeSelf()); break;
                default: o->SetActive(!o->activeSelf()); break;
            }
        }
        g_calls.clear();
        world.step();
        std::vector<std::string> want;
        for (GameObject* o : objs)
            if (o && o->activeSelf()) want.push_back(o->name + ".Update");
        std::vector<std::string> got;
        for (const std::string& c : g_calls)
            if (c.ends_with(".Update")) got.push_back(c);
        ASSERT_EQ(got, want) << "frame " << frame;
    }
}

// Copies made one after the other each point into themselves, not into an earlier copy.
TEST_F(LifecycleTest, EveryCopyOfATemplateRefersToItsOwnParts) {
    struct Linker : ComponentOf<Linker, Behaviour> {
        GameObject* target = nullptr;
        Linker* self = nullptr;
        void remapReferences(const CloneMap& m) override {
            target = m.map(target);
            self = m.map(self);
        }
    };
    GameObject* tmpl = world.createTemplate("Head");
    GameObject* child = world.createObject("Horn", &tmpl->transform);
    auto* link = tmpl->AddComponent<Linker>();
    link->target = child;
    link->self = link;
    GameObject* outside = world.createObject("Outside");
    for (int i = 0; i < 40; ++i) {
        GameObject* copy = world.instantiate(*tmpl, Vec3{float(i), 0, 0});
        auto* l = copy->GetComponent<Linker>();
        ASSERT_EQ(l->target, copy->transform.getChild(0)->gameObject()) << i;
        ASSERT_EQ(l->self, l) << i;
        // What the template does not hold is left as it is.
        l->target = outside;
        GameObject* again = world.instantiate(*copy);
        EXPECT_EQ(again->GetComponent<Linker>()->target, outside) << i;
    }
}

// What a Start makes wakes at once and starts on the next frame; what an OnDestroy destroys goes
// at the end of the same frame.
TEST_F(LifecycleTest, WorkQueuedWhileTheFrameRunsItsListsIsNotLost) {
    struct Spawner : ComponentOf<Spawner, Behaviour> {
        LifecycleTest* test = nullptr;
        void Start() override {
            g_calls.push_back("S.Start");
            test->probe("D");
        }
    };
    struct Chain : ComponentOf<Chain, Behaviour> {
        GameObject* next = nullptr;
        void OnDestroy() override {
            g_calls.push_back(gameObject()->name + ".OnDestroy");
            World::get().destroy(next);
        }
    };
    world.createObject("S")->AddComponent<Spawner>()->test = this;
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"S.Start", "D.Awake", "D.OnEnable"}));
    g_calls.clear();
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"D.Start", "D.Update"}));

    GameObject* last = probe("last")->gameObject();
    GameObject* first = world.createObject("first");
    first->AddComponent<Chain>()->next = last;
    const size_t before = world.objectCount();
    g_calls.clear();
    world.destroy(first);
    world.step();
    EXPECT_EQ(world.objectCount(), before - 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"last.Start", "D.Update", "last.Update", "first.OnDestroy",
                                                 "last.OnDisable", "last.OnDestroy"}));
}

// Both ways of copying wake the copy only once it is complete: placed, and linked into itself.
TEST_F(LifecycleTest, CopiesWakeCompleteInCreationOrder) {
    struct Placed : ComponentOf<Placed, Behaviour> {
        GameObject* partner = nullptr;
        void remapReferences(const CloneMap& m) override { partner = m.map(partner); }
        void Awake() override {
            Vec3 p = transform().position();
            bool linked = partner && partner->parentObject() == gameObject();
            g_calls.push_back(gameObject()->name + ".Awake@" + std::to_string(int(p.x)) + (linked ? " linked" : ""));
        }
    };
    GameObject* tmpl = world.createTemplate("T");
    GameObject* child = world.createObject("child", &tmpl->transform);
    child->transform.setLocalPosition({1, 0, 0});
    child->AddComponent<Placed>();
    tmpl->AddComponent<Placed>()->partner = child;
    EXPECT_TRUE(g_calls.empty()) << "a template never wakes";

    world.instantiate(*tmpl, Vec3{5, 0, 0});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"T.Awake@5 linked", "child.Awake@6"}));
    g_calls.clear();
    auto* parent = world.createObject("parent");
    parent->transform.setPosition({20, 0, 0});
    world.instantiate(*tmpl, &parent->transform);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"T.Awake@20 linked", "child.Awake@21"}));
}

// A second persistent manager removes itself in its Awake; nothing else on its object wakes, whether
// the scene made it or it was copied.
TEST_F(LifecycleTest, DuplicateManagerWakesNothingElseOnItsObject) {
    world.registerScene("s", [](World& w) {
        GameObject* o = w.createObject("M");
        o->AddComponent<Manager>();
        o->AddComponent<Probe>();
    });
    world.loadSceneNow("s");
    world.step();
    ASSERT_NE(Manager::instance, nullptr);
    g_calls.clear();
    world.loadSceneNow("s");
    GameObject* tmpl = world.createTemplate("M");  // a load drops the templates
    tmpl->AddComponent<Manager>();
    tmpl->AddComponent<Probe>();
    world.instantiate(*tmpl);
    world.instantiate(*tmpl, Vec3{1, 2, 0});
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"M.Update"}));
}

namespace {
// Updates while it has work; one that naps sleeps when it has none and is woken by give().
class Worker : public ComponentOf<Worker, Behaviour> {
public:
    bool naps = true;
    int work = 0;
    std::vector<long long>* worked = nullptr;  // the frames it worked in
    void give() {
        ++work;
        wakeUpdates();
    }
    void Update() override {
        if (work == 0) {
            if (naps) sleepUpdates();
            return;
        }
        --work;
        if (worked) worked->push_back(Time::frameCount());
    }
};
class Driver : public ComponentOf<Driver, Behaviour> {
public:
    std::function<void()> act;
    void Update() override {
        if (act) std::exchange(act, nullptr)();
    }
};
}  // namespace

// A worker that sleeps while it has nothing to do works in exactly the frames where a twin that
// never sleeps does: woken before its turn it works in the same frame, after its turn in the
// next one; hiding and showing it around that change nothing.
TEST_F(LifecycleTest, SleepingBehavioursWorkInTheFramesTheyWouldWork) {
    enum Who { Early, Late, Between };
    struct Step {
        Who who;
        std::function<void(Worker&)> act;
    };
    auto give = [](Worker& w) { w.give(); };
    auto show = [](bool on) { return [on](Worker& w) { w.gameObject()->SetActive(on); }; };
    auto both = [](std::function<void(Worker&)> a, std::function<void(Worker&)> b) {
        return [a, b](Worker& w) { a(w), b(w); };
    };
    auto idle = [](Worker&) {};
    struct Case {
        const char* name;
        std::vector<Step> frames;  // one per frame, then two quiet frames
    };
    const Case cases[] = {
        {"given before its turn", {{Early, give}, {Early, idle}, {Early, give}}},
        {"given after its turn", {{Late, give}, {Late, idle}, {Late, give}}},
        {"given between frames", {{Between, give}, {Early, idle}, {Between, give}}},
        {"given twice, then once after its turn", {{Early, both(give, give)}, {Late, give}}},
        {"given while hidden, shown after its turn", {{Early, show(false)}, {Early, give}, {Late, show(true)}}},
        {"given while hidden, shown before its turn", {{Early, show(false)}, {Late, give}, {Early, show(true)}}},
        {"hidden and shown in one frame, then given", {{Early, both(show(false), show(true))}, {Late, give}}},
        {"shown and given before its turn", {{Late, show(false)}, {Early, both(show(true), give)}}},
        {"hidden with work left", {{Early, both(give, give)}, {Late, show(false)}, {Early, show(true)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long long> worked[2];  // frames counted from the case's first
        for (int twin = 0; twin < 2; ++twin) {
            Driver* early = world.createObject("early")->AddComponent<Driver>();
            Worker* worker = world.createObject("worker")->AddComponent<Worker>();
            worker->naps = twin == 0;
            worker->worked = &worked[twin];
            Driver* late = world.createObject("late")->AddComponent<Driver>();
            world.step();
            world.step();
            EXPECT_EQ(worker->updatesAsleep(), twin == 0) << "with nothing to do, only the napper sleeps";
            const long long first = world.frameCount();
            for (const Step& s : c.frames) {
                auto act = [&, s] { s.act(*worker); };
                if (s.who == Between) act();
                (s.who == Late ? late : early)->act = s.who == Between ? std::function<void()>() : act;
                world.step();
            }
            world.step();
            world.step();
            for (long long& f : worked[twin]) f -= first;
            for (Behaviour* b : std::initializer_list<Behaviour*>{early, worker, late})
                world.destroy(b->gameObject());
            world.step();
        }
        EXPECT_FALSE(worked[1].empty());
        EXPECT_EQ(worked[0], worked[1]);
    }
}

// The same over a long update list: work handed on from one slot to others before and after
// it, in its own run of slots and in others, goes on in the frames it would without sleepers,
// also when the worker handed to is destroyed meanwhile.
TEST_F(LifecycleTest, WorkHandedOnAlongALongListGoesOnInTheFramesItWould) {
    constexpr int kWorkers = 200;
    struct Relay : ComponentOf<Relay, Worker> {
        std::vector<Worker*> next;  // given work each time this one works
        void Update() override {
            const int before = work;
            Worker::Update();
            if (work < before)
                for (Worker* w : next) w->give();
        }
    };
    // From -> to: forwards and backwards within a run of 64 slots and across runs.
    const std::pair<int, int> relays[] = {{100, 101}, {101, 99},  {99, 0},   {0, 63},   {63, 64},
                                          {64, 199},  {199, 128}, {128, 127}, {127, 150}, {150, 151}};
    std::vector<long long> worked[2][kWorkers];
    for (int twin = 0; twin < 2; ++twin) {
        std::vector<Relay*> line;
        for (int i = 0; i < kWorkers; ++i) {
            Relay* r = world.createObject("w" + std::to_string(i))->AddComponent<Relay>();
            r->naps = twin == 0;
            r->worked = &worked[twin][i];
            line.push_back(r);
        }
        for (auto [from, to] : relays) line[size_t(from)]->next.push_back(line[size_t(to)]);
        world.step();
        world.step();
        const long long first = world.frameCount();
        line[100]->give();
        world.step();
        line[50]->give();
        line[150]->give();
        line[152]->give();
        world.destroy(line[152]->gameObject());  // given work, then gone before its turn
        world.step();
        for (int f = 0; f < 12; ++f) world.step();
        for (auto& frames : worked[twin])
            for (long long& f : frames) f -= first;
        for (int i = 0; i < kWorkers; ++i)
            if (i != 152) world.destroy(line[size_t(i)]->gameObject());
        world.step();
    }
    for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(worked[0][i], worked[1][i]) << "worker " << i;
    // The chain reaches its end, in the frames worked out by hand.
    EXPECT_EQ(worked[1][100], std::vector<long long>{1});
    EXPECT_EQ(worked[1][99], std::vector<long long>{2});
    EXPECT_EQ(worked[1][199], std::vector<long long>{3});
    EXPECT_EQ(worked[1][151], (std::vector<long long>{2, 5}));
    EXPECT_TRUE(worked[1][152].empty());
}

// A behaviour hidden before its first frame starts in the first frame it is shown in: shown
// between frames, or by a Start of the same frame, in this pass when it comes later in
// creation order, else in the next.
TEST_F(LifecycleTest, HiddenBeforeItsStartItStartsWhenShown) {
    struct Shower : ComponentOf<Shower, Behaviour> {
        GameObject* target = nullptr;
        void Start() override {
            g_calls.push_back(gameObject()->name + ".Start@" + std::to_string(Time::frameCount()));
            if (target) target->SetActive(true);
        }
    };
    struct Case {
        const char* name;
        bool showerFirst;    // created before the hidden one
        bool showBetween;    // shown between frames instead of by the shower's Start
        std::vector<std::string> want;  // frames counted from the one the shower starts in
    };
    const Case cases[] = {
        {"shown between frames", true, true, {"S.Start@0", "X.Start@0"}},
        {"shown by an earlier Start", true, false, {"S.Start@0", "X.Start@0"}},
        {"shown by a later Start", false, false, {"S.Start@0", "X.Start@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shower* shower = nullptr;
        auto makeShower = [&] {
            shower = world.createObject("S")->AddComponent<Shower>();
            shower->enabled = false;  // waits in the queue, asked every frame
        };
        if (c.showerFirst) makeShower();
        GameObject* x = world.createObject("X");
        x->AddComponent<Shower>();
        if (!c.showerFirst) makeShower();
        x->SetActive(false);
        for (int f = 0; f < 3; ++f) world.step();
        g_calls.clear();
        if (!c.showBetween) shower->target = x;
        shower->enabled = true;
        if (c.showBetween) x->SetActive(true);
        const long long first = world.frameCount() + 1;
        world.step();
        world.step();
        std::vector<std::string> got;
        for (const std::string& call : g_calls) {
            const size_t at = call.find('@');
            got.push_back(call.substr(0, at + 1) + std::to_string(std::stoll(call.substr(at + 1)) - first));
        }
        EXPECT_EQ(got, c.want);
        world.destroy(shower->gameObject());
        world.destroy(x);
        world.step();
    }
}

// Classes without an Update of their own sleep after their first frame; one that inherits an
// Update keeps it, and a sleeper destroyed in its sleep leaves cleanly.
TEST_F(LifecycleTest, OnlyBehavioursWithAnUpdateStayAwake) {
    struct Plain : ComponentOf<Plain, Behaviour> {};
    struct Derived : Worker {};
    Plain* plain = world.createObject("plain")->AddComponent<Plain>();
    Derived* derived = world.createObject("derived")->AddComponent<Derived>();
    derived->naps = false;
    world.step();
    EXPECT_TRUE(plain->updatesAsleep());
    EXPECT_FALSE(derived->updatesAsleep());
    std::vector<long long> worked;
    derived->worked = &worked;
    derived->work = 2;
    world.step();
    world.step();
    world.step();
    EXPECT_EQ(worked.size(), 2u);
    world.destroy(plain->gameObject());
    world.step();
    world.step();
    EXPECT_EQ(world.behaviourCount(), 1u);
}

// What an earlier Update does to a later behaviour's object, or to an object above it, counts
// in the same frame: the later one runs only if its object is still shown and not destroyed.
TEST_F(LifecycleTest, AnEarlierUpdateHidingOrDestroyingALaterObjectCountsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject& parent, GameObject& target)> act;
        bool updates;       // in the frame of the act
        bool updatesAfter;  // in the next one
        bool parentGone;
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, true, true, false},
        {"hidden", [](GameObject&, GameObject& t) { t.SetActive(false); }, false, false, false},
        {"its parent hidden", [](GameObject& p, GameObject&) { p.SetActive(false); }, false, false, false},
        {"hidden and shown", [](GameObject&, GameObject& t) { t.SetActive(false), t.SetActive(true); }, true, true,
         false},
        {"its parent hidden and shown", [](GameObject& p, GameObject&) { p.SetActive(false), p.SetActive(true); },
         true, true, false},
        {"destroyed", [](GameObject&, GameObject& t) { World::get().destroy(&t); }, false, false, false},
        {"its parent destroyed", [](GameObject& p, GameObject&) { World::get().destroy(&p); }, false, false, true},
        {"its component disabled", [](GameObject&, GameObject& t) { t.GetComponent<Probe>()->enabled = false; },
         false, false, false},
    };
    auto updated = [] { return std::find(g_calls.begin(), g_calls.end(), "target.Update") != g_calls.end(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver* early = world.createObject("early")->AddComponent<Driver>();
        GameObject* parent = world.createObject("parent");
        GameObject* target = probe("target", &parent->transform)->gameObject();
        world.step();
        early->act = [&] { c.act(*parent, *target); };
        g_calls.clear();
        world.step();
        EXPECT_EQ(updated(), c.updates);
        g_calls.clear();
        world.step();
        EXPECT_EQ(updated(), c.updatesAfter);
        world.destroy(early->gameObject());
        if (!c.parentGone) world.destroy(parent);
        world.step();
    }
}

// Hiding and showing reaches a behaviour however its object came to hold it: beside other
// components attached before it, on a copy of a template, or below an object that holds none.
TEST_F(LifecycleTest, HidingAndShowingReachesABehaviourWhateverElseItsObjectHolds) {
    struct Inert : ComponentOf<Inert> {};
    struct Case {
        const char* name;
        std::function<GameObject*(World&)> make;  // gives the object to hide and show
    };
    const std::vector<Case> cases = {
        {"alone", [this](World&) { return probe("P")->gameObject(); }},
        {"after a plain component",
         [](World& w) {
             GameObject* o = w.createObject("P");
             o->AddComponent<Inert>();
             o->AddComponent<Probe>();
             return o;
         }},
        {"a copy of a template",
         [](World& w) {
             GameObject* t = w.createTemplate("P");
             t->AddComponent<Inert>();
             t->AddComponent<Probe>();
             return w.instantiate(*t);
         }},
        {"below a plain parent",
         [](World& w) {
             GameObject* parent = w.createObject("parent");
             parent->AddComponent<Inert>();
             GameObject* child = w.createObject("P", &parent->transform);
             child->AddComponent<Inert>();
             child->AddComponent<Probe>();
             return parent;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = c.make(world);
        world.step();
        g_calls.clear();
        o->SetActive(false);
        world.step();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"P.OnDisable"}));
        g_calls.clear();
        o->SetActive(true);
        world.step();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"P.OnEnable", "P.Update"}));
        world.destroy(o);
        world.step();
    }
}
