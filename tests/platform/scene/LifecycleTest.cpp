// Frame order, lifecycle hooks and destroy timing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

// SetUp aims this at the running fixture's log and TearDown clears it. While it is null Say drops
// the call, so hooks that run as the engine is torn down after a test leave no entry.
std::vector<std::string>* gLog = nullptr;
// Copied into each new Probe. It keeps its value from one test to the next, so code that adds a
// Probe without Make has to set it first if the log text matters.
std::string gNextTag = "p";

class Probe : public Component {
    TT_COMPONENT(Probe)
public:
    std::string tag = gNextTag;  // set before Awake runs inside AddComponent
    // Runs after "Update" is logged, which lets a test change the scene in the middle of the
    // update pass. Left empty, the probe only logs.
    std::function<void(Probe&)> onUpdate;
    void Say(const char* what) {
        if (gLog) gLog->push_back(tag + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override {
        Say("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// Exact types found by their key, and a final subtype that borrows its base's key found by its
// real type.
class Sealed final : public Component {
    TT_COMPONENT(Sealed)
};
class SealedProbe final : public Probe {};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    Probe* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        // AddComponent constructs the Probe and runs its Awake, so the tag has to be in place
        // before that call.
        gNextTag = name;
        return go->AddComponent<Probe>();
    }
    std::vector<std::string> log;
    // Declared after log, so it is destroyed first and the log outlives it.
    Engine engine;
};

}  // namespace

TEST_F(SceneTest, FrameRunsPhasesInTheDocumentedOrder) {
    std::vector<std::string>& l = log;
    // The returned hook holds a reference to the fixture's log and its own copy of the name
    // pointer, because it runs long after this call has returned. The names are literals, so the
    // pointers stay valid.
    auto hook = [&](const char* n) { return [&l, n] { l.push_back(n); }; };
    engine.AddHook(FramePhase::Input, hook("Input"));
    engine.AddHook(FramePhase::FixedRoutines, hook("FixedRoutines"));
    engine.AddHook(FramePhase::PhysicsStep, hook("PhysicsStep"));
    engine.AddHook(FramePhase::PhysicsEvents, hook("PhysicsEvents"));
    engine.AddHook(FramePhase::AfterUpdate, hook("AfterUpdate"));
    engine.AddHook(FramePhase::Routines, hook("Routines"));
    engine.AddHook(FramePhase::Tweens, hook("Tweens"));
    engine.AddHook(FramePhase::Render, hook("Render"));
    engine.AddHook(FramePhase::EndOfFrame, hook("EndOfFrame"));
    Probe* p = Make("a");
    // Destroying itself in Update shows both halves of the rule: LateUpdate is skipped in the same
    // frame, while OnDisable and OnDestroy wait until EndOfFrame has run.
    p->onUpdate = [](Probe& self) { Destroy(self.gameObject()); };
    // Drops the Awake and OnEnable entries that Make produced.
    log.clear();
    // 0.02 is exactly one fixed step, so the fixed phases show up once in the expected list.
    engine.Frame(0.02f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Input", "a.Start", "a.FixedUpdate", "FixedRoutines", "PhysicsStep",
                                        "PhysicsEvents", "a.Update", "AfterUpdate", "Routines", "Tweens",
                                        "Render", "EndOfFrame", "a.OnDisable", "a.OnDestroy"}));
    // An object destroyed this frame gets no further per-frame calls (no LateUpdate above).
}

TEST_F(SceneTest, FixedStepsFollowAccumulatedScaledTime) {
    Probe* p = Make("a");
    (void)p;
    // The log is not cleared in this test, so the count is a running total: 2, then 3, then still
    // 3.
    auto fixedCount = [&] {
        int n = 0;
        for (auto& s : log) n += s == "a.FixedUpdate";
        return n;
    };
    engine.Frame(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(fixedCount(), 2);
    engine.Frame(0.01f);  // 0.02 accumulated: one more
    EXPECT_EQ(fixedCount(), 3);
    // At scale 0 even a half-second frame adds no scaled time. The stats value covers the last
    // frame only, so it reads 0 although earlier frames did step.
    Time::timeScale = 0.f;
    engine.Frame(0.5f);
    EXPECT_EQ(fixedCount(), 3);
    EXPECT_EQ(engine.stats().fixedSteps, 0);
}

TEST_F(SceneTest, FixedStepsPerFrameAreCappedForAnyStepAndTimeScale) {
    // A step far below the accumulator's precision once made the loop endless; a large time
    // scale made one frame run hundreds of steps. Past the cap the time is dropped.
    struct Case {
        float step, timeScale;
        int expected;
    };
    // The first two cases ask for far more than 32 steps and hit the cap. The third stays below
    // it: 0.3333 / 0.02 is 16.67, so 16 steps run and about 0.0133 is left over.
    for (const Case& c : {Case{1e-32f, 1.f, 32}, Case{0.02f, 100.f, 32}, Case{0.02f, 1.f, 16}}) {
        Time::fixedDeltaTime = c.step;
        Time::timeScale = c.timeScale;
        engine.Frame(1.f / 3.f);
        EXPECT_EQ(engine.stats().fixedSteps, c.expected) << c.step << " x" << c.timeScale;
        // The third case's remainder is less than a step, and the bound of 1 leaves room for
        // rounding. A backlog kept from a capped frame would show up here as many more steps.
        engine.Frame(0.f);  // nothing carried over from a capped frame
        EXPECT_LE(engine.stats().fixedSteps, 1);
    }
    // These are static values that outlive the fixture's engine, so they are put back for the
    // tests that follow.
    Time::fixedDeltaTime = 0.02f;
    Time::timeScale = 1.f;
}

TEST_F(SceneTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
    Probe* p = Make("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    EXPECT_FALSE(p->started());
    log.clear();
    // A frame shorter than the 0.02 step keeps FixedUpdate from landing between Start and Update.
    engine.Frame(0.01f);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "a.Start");
    EXPECT_EQ(log[1], "a.Update");
}

TEST_F(SceneTest, InactiveObjectsDeferAwakeUntilActivation) {
    // Built by hand because Make would add the Probe while the object is still active, and Awake
    // would run at once.
    GameObject* go = GameObject::Create("off");
    go->SetActive(false);
    gNextTag = "off";
    go->AddComponent<Probe>();
    EXPECT_TRUE(log.empty());
    engine.Frame(0.01f);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdateButKeepsItsState) {
    Probe* p = Make("a");
    // Gets Start out of the way, so that it cannot be pending while the component is disabled.
    engine.Frame(0.01f);
    log.clear();
    p->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
    log.clear();
    // Longer than one fixed step, so the silence covers FixedUpdate as well as Update and
    // LateUpdate.
    engine.Frame(0.03f);
    EXPECT_TRUE(log.empty());
    p->SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildrenOnce) {
    Probe* parent = Make("p");
    Probe* child = Make("c", parent->transform());
    // The child is off by its own flag before the parent goes off, so it has already had its
    // OnDisable and must not get a second one.
    child->gameObject()->SetActive(false);
    log.clear();
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable"}));
    log.clear();
    child->gameObject()->SetActive(true);  // parent still off: nothing wakes
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    // Both flags are on now, so the whole branch wakes, parent before child. Neither gets a second
    // Awake.
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe* parent = Make("p");
    Probe* child = Make("c", parent->transform());
    Ref<Probe> childRef(child);
    engine.Frame(0.01f);
    bool sawChildDuringFrame = false;
    // Good for a single frame: once that frame has ended the parent has no child 0 left to ask
    // for.
    parent->onUpdate = [&](Probe& self) {
        Destroy(self.transform()->GetChild(0)->gameObject());
        // Still a child and still reachable until the frame ends.
        sawChildDuringFrame = self.transform()->childCount() == 1 && childRef;
    };
    log.clear();
    engine.Frame(0.01f);
    EXPECT_TRUE(sawChildDuringFrame);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "c.OnDestroy"), log.end());
}

TEST_F(SceneTest, DestroyedParentTakesItsSubtreeAndHandlesDie) {
    Probe* parent = Make("p");
    Probe* child = Make("c", parent->transform());
    Ref<GameObject> parentObj(parent->gameObject());
    Ref<Probe> childRef(child);
    Destroy(parent->gameObject());
    // Destroy was called between frames, yet the handle stays valid until the next frame ends.
    EXPECT_TRUE(parentObj);
    engine.Frame(0.01f);
    EXPECT_FALSE(parentObj);
    EXPECT_FALSE(childRef);
    // Parents go first, and nothing that was destroyed got an Update.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p.Update"), 0);
    auto pd = std::find(log.begin(), log.end(), "p.OnDestroy");
    auto cd = std::find(log.begin(), log.end(), "c.OnDestroy");
    // Both entries must exist before their positions are compared, since a missing one would yield
    // end().
    ASSERT_NE(pd, log.end());
    ASSERT_NE(cd, log.end());
    EXPECT_LT(pd, cd);
}

TEST_F(SceneTest, DelayedDestroyWaitsForGameTime) {
    Probe* p = Make("a");
    Ref<Probe> r(p);
    Destroy(p->gameObject(), 0.1f);
    // Five frames add up to 0.08, short of the 0.1 delay. The next five bring the total to 0.16,
    // and the delay is passed on the seventh frame at 0.112.
    for (int i = 0; i < 5; ++i) engine.Frame(0.016f);
    EXPECT_TRUE(r);
    for (int i = 0; i < 5; ++i) engine.Frame(0.016f);
    EXPECT_FALSE(r);
}

TEST_F(SceneTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    Probe* spawner = Make("s");
    bool spawned = false;
    spawner->onUpdate = [&](Probe&) {
        // Limits the hook to one spawn, so the second frame does not add another "n" to the log.
        if (spawned) return;
        spawned = true;
        Make("n");
    };
    engine.Frame(0.01f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "n.Update"), 0);
    // Awake belongs to AddComponent and so runs in the middle of the spawner's Update; only Start
    // and the per-frame calls wait for the next frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "n.Awake"), 1);
    log.clear();
    engine.Frame(0.01f);
    auto st = std::find(log.begin(), log.end(), "n.Start");
    auto up = std::find(log.begin(), log.end(), "n.Update");
    ASSERT_NE(st, log.end());
    EXPECT_LT(st, up);
}

TEST_F(SceneTest, DestroyingAComponentKeepsTheObject) {
    Probe* p = Make("a");
    Ref<Probe> r(p);
    // Taken before the destroy, because p no longer points at a live component once the frame has
    // ended.
    GameObject* go = p->gameObject();
    Destroy(p);
    engine.Frame(0.01f);
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(SceneTest, FrameListsStayRightWhileComponentsComeAndGo) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Probe* d = Make("d");
    // Zero-length frames add no fixed steps, which keeps the later log down to Update and
    // LateUpdate.
    engine.Frame(0.f);
    Destroy(b->gameObject());
    Destroy(c);
    engine.Frame(0.f);  // the lists are compacted at the end of this frame
    Probe* e = Make("e");
    Probe* f = Make("f");
    // Only the component goes, so object "a" stays in the object list. Of the probes, d and f are
    // left after e is removed the same way.
    Destroy(a);
    engine.Frame(0.f);
    Destroy(e);
    engine.Frame(0.f);
    log.clear();
    engine.Frame(0.f);
    // All Update calls come before the first LateUpdate, and each pass keeps creation order across
    // the gaps left by removed probes.
    EXPECT_EQ(log, (std::vector<std::string>{"d.Update", "f.Update", "d.LateUpdate", "f.LateUpdate"}));
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& go : engine.objects()) out.push_back(go->name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "d", "e", "f"})) << "objects keep creation order";
    Destroy(d);
    Destroy(f->gameObject());
    // Index 1 is still "c": the two destroys above have not taken effect, so the list is a, c, d,
    // e, f until the frame ends.
    Destroy(engine.objects()[1].get());
    engine.Frame(0.f);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "e"}));
    log.clear();
    engine.Frame(0.f);
    // The three remaining objects have all lost their probes, so nothing is left to call.
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneTest, FindWithTagSkipsInactiveAndDestroyed) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->SetTag("Goal");
    b->SetTag("Goal");
    // Both objects match, and the one created first is returned.
    EXPECT_EQ(FindWithTag("Goal"), a);
    a->SetActive(false);
    EXPECT_EQ(FindWithTag("Goal"), b);
    Destroy(b);
    // No frame has run since the destroy, so lookups must skip an object as soon as it is marked.
    // The other match is inactive.
    EXPECT_EQ(FindWithTag("Goal"), nullptr);
    a->SetActive(true);
    EXPECT_EQ(FindGameObjectsWithTag("Goal").size(), 1u);
    a->SetTag("Other");
    EXPECT_EQ(FindWithTag("Goal"), nullptr);
}

TEST_F(SceneTest, GetComponentInParentStartsWithItself) {
    Probe* root = Make("r");
    Probe* mid = Make("m", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    EXPECT_EQ(mid->gameObject()->GetComponentInParent<Probe>(), mid);
    // The leaf has no Probe of its own, so the search climbs to the nearest ancestor that has one.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), mid);
    auto all = root->gameObject()->GetComponentsInChildren<Probe>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], root);
    mid->gameObject()->SetActive(false);
    // An inactive object is left out unless the call passes true.
    EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(SceneTest, GetComponentFindsTheExactTypeAndSkipsDestroyedOnes) {
    GameObject* go = GameObject::Create("mixed");
    Probe* probe = go->AddComponent<Probe>();
    Sealed* first = go->AddComponent<Sealed>();
    Sealed* second = go->AddComponent<Sealed>();
    EXPECT_EQ(go->GetComponent<Sealed>(), first);
    // SealedProbe shares Probe's key, so a match on the key alone would wrongly hand back the
    // plain Probe here.
    EXPECT_EQ(go->GetComponent<SealedProbe>(), nullptr) << "a Probe is not a SealedProbe";
    SealedProbe* sub = go->AddComponent<SealedProbe>();
    EXPECT_EQ(go->GetComponent<SealedProbe>(), sub);
    // Both components answer to Probe now, and the one added first still wins.
    EXPECT_EQ(go->GetComponent<Probe>(), probe);
    Destroy(first);
    engine.Frame(0.f);
    EXPECT_EQ(go->GetComponent<Sealed>(), second);
    EXPECT_EQ(GameObject::Create("empty")->GetComponent<Sealed>(), nullptr);
}
