// Trigger enter and exit between colliders without bodies, moved the way tweens move them, and
// what happens when callbacks destroy, disable or re-layer objects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "support/Near.h"

using namespace tt;
using namespace tt::test;

namespace {

std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
    TT_COMPONENT(Recorder)
public:
    std::string label;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Say("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Say("exit", other); }

private:
    void Say(const char* what, Collider& other) {
        if (gEvents) gEvents->push_back(label + " " + what + " " + other.gameObject()->name);
    }
};

class TriggerEventsTest : public PhysicsFixture {
protected:
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }

    Recorder* Listen(Collider* c, const std::string& label) {
        auto* r = c->gameObject()->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    // Moves `t` by `step` every frame in the tween phase, as a position tween would.
    void Tween(Transform* t, Vec3 step) {
        Ref<Transform> ref(t);
        engine.AddHook(FramePhase::Tweens, [ref, step] {
            if (Transform* tr = ref.get()) tr->SetPosition(tr->position() + step);
        });
    }
    // Frames until the events list grows; -1 after `limit` frames.
    int FramesUntilEvent(int limit) {
        size_t before = events.size();
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (events.size() > before) return i;
        }
        return -1;
    }
    std::vector<std::string> events;
};

TEST_F(TriggerEventsTest, TweenedTriggerEntersAndLeavesWithoutBodies) {
    BoxCollider* gate = Box("gate", {5, 0, 0}, {2, 2, 2}, true);
    CapsuleCollider* soldier = Capsule("soldier", {0, 0, 0}, 0.25f, 1, true);
    Listen(gate, "gate");
    Listen(soldier, "soldier-a");
    Listen(soldier, "soldier-b");
    Tween(soldier->transform(), {0.5f, 0, 0});

    // The capsule reaches the box (x from 4) at x = 3.75: after the 8th tween (x = 4) the
    // next frame's step sees it.
    EXPECT_EQ(FramesUntilEvent(20), 9);
    // Older collider's object first, then every component of the newer one.
    EXPECT_EQ(events, (std::vector<std::string>{"gate enter soldier", "soldier-a enter gate",
                                                "soldier-b enter gate"}));
    events.clear();
    // Inside for several steps: no repeat. It leaves after x > 6.25, i.e. x = 6.5 (13th tween).
    EXPECT_EQ(FramesUntilEvent(20), 5);
    EXPECT_EQ(events,
              (std::vector<std::string>{"gate exit soldier", "soldier-a exit gate", "soldier-b exit gate"}));
    EXPECT_EQ(physics.stats().triggerPairs, 0);
}

TEST_F(TriggerEventsTest, PairsAreOrderedByCreationAndNeedTouchingLayers) {
    int soldiers = Layers::Define("Soldier"), gates = Layers::Define("Gate");
    BoxCollider* gateA = Box("gateA", {0, 0, 0}, {2, 2, 2}, true, gates);
    BoxCollider* gateB = Box("gateB", {0, 0, 0.5f}, {2, 2, 2}, true, gates);
    SphereCollider* s2 = Sphere("s2", {0.5f, 0, 0}, 0.2f, true, soldiers);
    SphereCollider* s1 = Sphere("s1", {-0.5f, 0, 0}, 0.2f, true, soldiers);
    for (Collider* c : {static_cast<Collider*>(gateA), static_cast<Collider*>(gateB),
                        static_cast<Collider*>(s2), static_cast<Collider*>(s1)})
        Listen(c, c->gameObject()->name);
    Layers::IgnoreCollision(gates, gates);
    Layers::IgnoreCollision(soldiers, soldiers);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"gateA enter s2", "s2 enter gateA", "gateA enter s1",
                                                "s1 enter gateA", "gateB enter s2", "s2 enter gateB",
                                                "gateB enter s1", "s1 enter gateB"}));

    // Soldiers and gates stop touching: every pair exits.
    events.clear();
    Layers::IgnoreCollision(soldiers, gates);
    Step();
    EXPECT_EQ(events.size(), 8u);
    events.clear();
    Step(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerEventsTest, LayerChangesWithoutAMoveEndAndStartPairs) {
    const int soldiers = Layers::Define("Soldier"), gates = Layers::Define("Gate"),
              ghosts = Layers::Define("Ghost");
    Layers::IgnoreCollision(ghosts, gates);
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true, gates);
    SphereCollider* soldier = Sphere("soldier", {0, 0, 0}, 0.2f, true, soldiers);
    GameObject* go = soldier->gameObject();
    // The gate turns whoever enters into a ghost, inside its callback.
    Recorder* gateEar = Listen(gate, "gate");
    gateEar->onEnter = [ghosts](Collider& other) { other.gameObject()->layer = ghosts; };
    Listen(soldier, "soldier");
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"gate enter soldier", "soldier enter gate"}));
    gateEar->onEnter = nullptr;
    struct {
        int layer;
        std::vector<std::string> expected;
    } cases[] = {
        {ghosts, {"gate exit soldier", "soldier exit gate"}},  // set by the callback above
        {soldiers, {"gate enter soldier", "soldier enter gate"}},
        {40, {"gate exit soldier", "soldier exit gate"}},  // no such layer: touches nothing
        {Layers::kDefault, {"gate enter soldier", "soldier enter gate"}},
    };
    for (auto& c : cases) {
        events.clear();
        go->layer = c.layer;
        Step();
        EXPECT_EQ(events, c.expected) << "layer " << c.layer;
    }
}

TEST_F(TriggerEventsTest, DestroyedInCallbackGetsNothingMore) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider* wall = Box("wall", {0, 0, 0}, {2, 2, 2}, true);
    SphereCollider* soldier = Sphere("soldier", {0, 0, 0}, 0.2f, true);
    Listen(gate, "gate")->onEnter = [](Collider& other) {
        if (other.gameObject()->name == "soldier") Destroy(other.gameObject());
    };
    Listen(wall, "wall");
    Listen(soldier, "soldier");
    Step();
    // gate-wall pair first (both older), then gate-soldier: the soldier dies inside the gate's
    // callback, so neither it nor the wall hears of it.
    EXPECT_EQ(events, (std::vector<std::string>{"gate enter wall", "wall enter gate", "gate enter soldier"}));
    events.clear();
    Step(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerEventsTest, DisabledColliderLeavesSilentlyAndReturnsFresh) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    SphereCollider* soldier = Sphere("soldier", {0, 0, 0}, 0.2f, false);  // a solid soldier in a trigger
    Listen(gate, "gate");
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter soldier"});
    events.clear();
    soldier->SetEnabled(false);
    Step();
    EXPECT_TRUE(events.empty());
    soldier->SetEnabled(true);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter soldier"});

    // Two solid colliders never make a trigger pair; turning one into a trigger does.
    events.clear();
    gate->SetTrigger(false);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate exit soldier"});
    events.clear();
    soldier->SetTrigger(true);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter soldier"});
}

// A collider created in the frame another is disabled takes over its freed slot: the old
// collider's pair and shape stay its own, and the newcomer starts fresh.
TEST_F(TriggerEventsTest, FreedSlotTakenInTheSameFrameStartsFresh) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {4, 2, 2}, true);
    Listen(gate, "gate");
    SphereCollider* first = Sphere("first", {0, 0, 0}, 0.2f, true);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter first"});
    events.clear();
    first->SetEnabled(false);
    SphereCollider* second = Sphere("second", {1, 0, 0}, 0.2f, true);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter second"});
    EXPECT_TRUE(Near(physics.ClosestPoint(*first, {5, 0, 0}), Vec3(0.2f, 0, 0)));
    EXPECT_TRUE(Near(physics.ClosestPoint(*second, {5, 0, 0}), Vec3(1.2f, 0, 0)));
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.1f), std::vector<Collider*>{gate});

    // Back in: a new slot and a new pair; the newcomer keeps its own.
    events.clear();
    first->SetEnabled(true);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter first"});
    EXPECT_TRUE(Near(physics.ClosestPoint(*first, {5, 0, 0}), Vec3(0.2f, 0, 0)));
    EXPECT_EQ(physics.stats().triggerPairs, 2);
}

TEST_F(TriggerEventsTest, ClonedTriggerIsANewCollider) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    Listen(gate, "gate");
    SphereCollider* soldier = Sphere("soldier", {10, 0, 0}, 0.2f, true);
    Step();
    GameObject* copy = Instantiate(*soldier->gameObject(), Vec3(0, 0, 0), math::Identity());
    ASSERT_NE(copy->GetComponent<SphereCollider>(), soldier);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"gate enter soldier(Clone)"});
    EXPECT_EQ(physics.OverlapSphere({10, 0, 0}, 0.1f).size(), 1u);  // the original stays where it was
}

}  // namespace
