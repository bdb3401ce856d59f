// A copy that is out of play made into a fresh copy of its template in its own storage.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

// Logs its lifecycle, counts its updates and runs a sequence: settings and state to compare.
class Probe : public ComponentOf<Probe, Behaviour> {
public:
    GameObject* target = nullptr;  // a reference into its own tree
    int setting = 0;
    int updates = 0;
    void remapReferences(const CloneMap& m) override { target = m.map(target); }
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override {
        log("Start");
        StartCoroutine(Blink());
    }
    void Update() override {
        ++updates;
        log("Update");
    }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
    Sequence Blink() {
        co_await wait(100.0f);
    }

private:
    void log(const char* call) const { g_calls.push_back(gameObject()->name + "." + call); }
};

// Everything of a tree that a copy takes from its template or makes itself, but the identity.
std::string Describe(const GameObject& o, const GameObject& root) {
    std::ostringstream s;
    s << o.name << " tag=" << o.tag << " self=" << o.activeSelf() << " hier=" << o.activeInHierarchy()
      << " pos=" << o.transform.localPosition().x << "," << o.transform.localPosition().y
      << " rot=" << o.transform.localRotation() << " scale=" << o.transform.localScale().x
      << " watcher=" << (o.activeSelfWatcher != nullptr) << " slot=" << o.watchSlot << " [";
    for (auto& c : o.components()) {
        if (auto* p = dynamic_cast<const Probe*>(c.get()))
            s << "probe " << p->setting << " updates=" << p->updates << " seq=" << p->runningCoroutines()
              << " awoken=" << p->awoken() << " started=" << p->started() << " enabled=" << p->enabled
              << " target=" << (p->target ? p->target->path().substr(root.name.size()) : "-") << "; ";
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()))
            s << "sprite order=" << r->sortingOrder << " flip=" << r->flipX << " alpha=" << r->color.a << "; ";
    }
    s << "]\n";
    for (auto& ch : o.children()) s << "  " << Describe(*ch, root);
    return s.str();
}

struct Reinstantiate : ::testing::Test {
    World world;
    GameObject* tmpl = nullptr;
    void SetUp() override {
        g_calls.clear();
        tmpl = world.createTemplate("Head");
        auto* sr = tmpl->AddComponent<SpriteRenderer>();
        sr->sortingOrder = 4;
        GameObject* horn = world.createObject("Horn", &tmpl->transform);
        horn->transform.setLocalPosition({0.25f, 0.5f, 0});
        horn->AddComponent<SpriteRenderer>()->sortingOrder = 99;
        auto* p = horn->AddComponent<Probe>();
        p->setting = 7;
        p->target = horn;
    }
    // A copy that has played for a while, been changed in every way, and is now hidden.
    GameObject* usedCopy() {
        GameObject* c = world.instantiate(*tmpl, Vec3{3, 4, 0});
        world.step();
        world.step();
        GameObject* horn = c->transform.getChild(0)->gameObject();
        c->tag = "Food";
        c->name = "Eaten";
        c->transform.setLocalScale({2, 2, 2});
        c->GetComponent<SpriteRenderer>()->color.a = 0.35f;
        horn->transform.setLocalRotation(30);
        horn->GetComponent<Probe>()->setting = 1;
        horn->GetComponent<Probe>()->target = nullptr;
        horn->SetActive(false);
        horn->SetActive(true);
        c->SetActive(false);
        world.step();
        return c;
    }
};

TEST_F(Reinstantiate, RenewedCopyIsWhatAFreshCopyIsWithANewIdentityAndTheLastCreationOrder) {
    GameObject* spare = usedCopy();
    GameObject* other = world.instantiate(*tmpl, Vec3{1, 1, 0});  // in play, made before the renewal
    world.step();
    const uint64_t oldId = spare->id();
    const size_t objects = world.objectCount();
    g_calls.clear();

    ASSERT_TRUE(world.reinstantiate(*spare, *tmpl, Vec3{8, 9, 0}));
    GameObject* fresh = world.instantiate(*tmpl, Vec3{8, 9, 0});
    // The old copy ended, then the new one woke as a fresh copy does.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Horn.OnDestroy", "Horn.Awake", "Horn.OnEnable", "Horn.Awake",
                                                 "Horn.OnEnable"}));
    EXPECT_EQ(Describe(*spare, *spare), Describe(*fresh, *fresh));
    EXPECT_EQ(spare->transform.position(), (Vec3{8, 9, 0}));
    EXPECT_EQ(spare->transform.getChild(0)->gameObject()->GetComponent<Probe>()->target,
              spare->transform.getChild(0)->gameObject());
    // A new identity, given before the fresh copy's; the storage and the count stay.
    EXPECT_GT(spare->id(), other->transform.getChild(0)->gameObject()->id());
    EXPECT_GT(spare->transform.getChild(0)->gameObject()->id(), spare->id());
    EXPECT_LT(spare->transform.getChild(0)->gameObject()->id(), fresh->id());
    EXPECT_NE(spare->id(), oldId);
    EXPECT_EQ(spare->renewals(), 1u);
    EXPECT_EQ(fresh->renewals(), 0u);
    EXPECT_EQ(world.objectCount(), objects + 2);  // the fresh copy's two
    // Updates run in creation order: the copy in play, the renewed one, the fresh one.
    Probe* probes[] = {other->transform.getChild(0)->gameObject()->GetComponent<Probe>(),
                       spare->transform.getChild(0)->gameObject()->GetComponent<Probe>(),
                       fresh->transform.getChild(0)->gameObject()->GetComponent<Probe>()};
    other->transform.getChild(0)->gameObject()->name = "A";
    spare->transform.getChild(0)->gameObject()->name = "B";
    fresh->transform.getChild(0)->gameObject()->name = "C";
    g_calls.clear();
    world.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.Start", "C.Start", "A.Update", "B.Update", "C.Update"}));
    for (Probe* p : probes) EXPECT_EQ(p->runningCoroutines(), 1u);
    // Drawn as new: a later creation index than every renderer made before.
    EXPECT_GT(spare->GetComponent<SpriteRenderer>()->creationIndex(),
              other->transform.getChild(0)->gameObject()->GetComponent<SpriteRenderer>()->creationIndex());
    EXPECT_LT(spare->GetComponent<SpriteRenderer>()->creationIndex(),
              fresh->GetComponent<SpriteRenderer>()->creationIndex());
    EXPECT_EQ(SpriteRenderer::all().size(), 6u);
}

TEST_F(Reinstantiate, RenewedOnceMoreAndAgainKeepsOneObjectPerCopy) {
    GameObject* spare = usedCopy();
    const size_t objects = world.objectCount(), renderers = SpriteRenderer::all().size();
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(world.reinstantiate(*spare, *tmpl, Vec3{float(i), 0, 0})) << i;
        world.step();
        spare->SetActive(false);
        if (i % 2) world.step();  // or renewed in the frame it was hidden
    }
    ASSERT_TRUE(world.reinstantiate(*spare, *tmpl, Vec3{}));
    Probe* probe = spare->transform.getChild(0)->gameObject()->GetComponent<Probe>();
    world.step();
    world.step();
    EXPECT_EQ(probe->updates, 2);  // once a frame, however it left and came back
    EXPECT_EQ(spare->renewals(), 6u);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(SpriteRenderer::all().size(), renderers);
    EXPECT_EQ(world.behaviourCount(), 1u);
}

TEST_F(Reinstantiate, RefusesWhatIsStillInPlayOrShapedOtherwise) {
    GameObject* inPlay = world.instantiate(*tmpl, Vec3{1, 1, 0});
    EXPECT_FALSE(world.reinstantiate(*inPlay, *tmpl, Vec3{}));

    GameObject* hiddenChild = inPlay->transform.getChild(0)->gameObject();
    inPlay->SetActive(false);
    EXPECT_FALSE(world.reinstantiate(*hiddenChild, *tmpl, Vec3{}));  // not a root

    GameObject* extraComponent = usedCopy();
    extraComponent->AddComponent<SpriteRenderer>();
    GameObject* extraChild = usedCopy();
    world.createObject("Spot", &extraChild->transform);
    GameObject* otherType = world.createObject("Head");
    otherType->AddComponent<Probe>();
    world.createObject("Horn", &otherType->transform)->AddComponent<SpriteRenderer>();
    otherType->SetActive(false);
    world.step();
    for (GameObject* o : {extraComponent, extraChild, otherType}) {
        const uint64_t id = o->id();
        const std::string before = Describe(*o, *o);
        EXPECT_FALSE(world.reinstantiate(*o, *tmpl, Vec3{5, 5, 0})) << o->name;
        EXPECT_EQ(o->id(), id);
        EXPECT_EQ(Describe(*o, *o), before);
    }
    EXPECT_FALSE(world.reinstantiate(*tmpl, *tmpl, Vec3{}));
}

}  // namespace
