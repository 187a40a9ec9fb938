// A crowded scene checked against testing every pair: trigger pairs after each step and queries
// between steps, while objects move, change layer (also to one outside 0..31) and pile up in one
// cell, and the matrix changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

using namespace tt;
using namespace tt::test;

namespace {

using Pair = std::pair<Collider*, Collider*>;

// The engine creates the PairBook components, so they reach the running test's set through this
// pointer. It is null outside a test, and the handlers use it without a check, so events may come
// only between SetUp and TearDown.
std::set<Pair>* gPairs = nullptr;

// Ordering by address gives a pair the same key whichever collider is named first.
Pair Ordered(Collider* a, Collider* b) {
    return a < b ? Pair(a, b) : Pair(b, a);
}

// Keeps the set of touching pairs from the events alone.
class PairBook : public Component {
    TT_COMPONENT(PairBook)
public:
    // Both objects of a pair carry this component and hear the event, so only the collider at the
    // lower address records it. An insert that adds nothing means a second enter without an exit.
    // Each object must have just one collider, since self is looked up by type.
    void OnTriggerEnter(Collider& other) override {
        Collider* self = gameObject()->GetComponent<Collider>();
        if (self < &other) {
            EXPECT_TRUE(gPairs->insert(Ordered(self, &other)).second) << "entered twice";
        }
    }
    // The same side that recorded the pair removes it; erasing 0 entries means the exit had no
    // enter before it.
    void OnTriggerExit(Collider& other) override {
        Collider* self = gameObject()->GetComponent<Collider>();
        if (self < &other) {
            EXPECT_EQ(gPairs->erase(Ordered(self, &other)), 1u) << "left without entering";
        }
    }
};

// Holds the crowd and works out the right answers by brute force, using the shape tests and layer
// rules directly, so that they don't depend on how the world finds its candidates.
class CrowdAgainstEveryPairTest : public PhysicsFixture {
protected:
    void SetUp() override { gPairs = &book; }
    void TearDown() override { gPairs = nullptr; }

    float Uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 SomePlace() {
        // Half of them on one tile, the rest around it.
        return rng() % 2 ? Vec3(Uni(0.3f, 1.7f), Uni(0, 2), Uni(0.3f, 1.7f))
                         : Vec3(Uni(-6, 8), Uni(0, 2), Uni(-6, 8));
    }
    // Of 20 draws, 0 gives layer 40 and 1 gives -1, so one in ten is out of range. The list of
    // layers must be filled first, as its size is the divisor.
    int SomeLayer() {
        const int r = static_cast<int>(rng() % 20);
        return r == 0 ? 40 : r == 1 ? -1 : layers[static_cast<size_t>(r) % layers.size()];
    }

    // With 120 colliders this visits 7140 pairs. A pair needs at least one trigger, layers that
    // collide and overlapping shapes; the costly shape test comes last.
    std::set<Pair> ExpectedPairs() const {
        std::set<Pair> out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                if (!a->isTrigger() && !b->isTrigger()) continue;
                if (!Layers::Collide(a->gameObject()->layer, b->gameObject()->layer)) continue;
                if (shapes::Overlap(a->WorldShape(), b->WorldShape())) out.insert(Ordered(a, b));
            }
        return out;
    }
    // Results follow creation order, and the caller compares whole lists, so the world's query
    // must return that order too.
    std::vector<Collider*> ExpectedOverlaps(const shapes::WorldShape& q, LayerMask mask) const {
        std::vector<Collider*> out;
        for (Collider* c : colliders)
            if (mask.Contains(c->gameObject()->layer) && shapes::Overlap(q, c->WorldShape()))
                out.push_back(c);
        return out;  // creation order
    }

    void CheckQueries(int frame) {
        // Random bits let each layer from 0 to 31 in with even odds; a collider on layer 40 or -1
        // is in no mask.
        const LayerMask mask(static_cast<uint32_t>(rng()));
        const Vec3 at = SomePlace();
        std::vector<Collider*> found;
        physics.OverlapSphere(at, 1.f, found, mask);
        ASSERT_EQ(found, ExpectedOverlaps(shapes::Sphere(at, 1.f), mask)) << "frame " << frame;

        // The ray starts at z = -8, outside the area where objects are placed, and heads towards
        // positive z to cross the crowd.
        const Vec3 from(Uni(-8, 10), Uni(0, 2), -8), dir = glm::normalize(Vec3(Uni(-0.5f, 0.5f), 0, 1));
        std::vector<std::pair<float, size_t>> expected;  // nearest first, ties by creation
        for (size_t i = 0; i < colliders.size(); ++i) {
            shapes::RayHit h;
            if (mask.Contains(colliders[i]->gameObject()->layer) &&
                shapes::Raycast(colliders[i]->WorldShape(), from, dir, 30, h))
                expected.push_back({h.distance, i});
        }
        // Pairs sort by distance and then by index, so equal distances fall into creation order.
        std::sort(expected.begin(), expected.end());
        std::vector<Collider*> expectedHits, hits;
        for (auto& e : expected) expectedHits.push_back(colliders[e.second]);
        for (const RaycastHit& h : physics.RaycastAll(from, dir, 30, mask)) hits.push_back(h.collider);
        ASSERT_EQ(hits, expectedHits) << "frame " << frame;
    }

    // The fixed seed makes the generator give the same numbers on every run, so a failing frame
    // can be reached again.
    std::mt19937 rng{2024};
    std::vector<int> layers;
    std::vector<Collider*> colliders;
    std::set<Pair> book;
};

TEST_F(CrowdAgainstEveryPairTest, TriggerPairsAndQueriesMatch) {
    const int soldier = Layers::Define("Soldier"), gate = Layers::Define("Gate"),
              wall = Layers::Define("Wall");
    layers = {Layers::kDefault, soldier, gate, wall};
    // Soldiers ignore each other, so two overlapping capsules must not form a pair while both are
    // on this layer.
    Layers::IgnoreCollision(soldier, soldier);
    Layers::IgnoreCollision(gate, gate);
    for (int i = 0; i < 120; ++i) {
        const bool trigger = rng() % 4 != 0;
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = Capsule("capsule", SomePlace(), 0.25f, 1, trigger, soldier);
                break;
            case 1:
                c = Sphere("sphere", SomePlace(), Uni(0.1f, 0.6f), trigger, SomeLayer());
                break;
            default:
                c = Box("box", SomePlace(), {Uni(0.2f, 2), Uni(0.2f, 2), Uni(0.2f, 2)}, trigger, SomeLayer());
                break;
        }
        // Added before the first step, so that no enter event is missed and the book can start
        // empty.
        c->gameObject()->AddComponent<PairBook>();
        colliders.push_back(c);
    }

    for (int frame = 0; frame < 60; ++frame) {
        for (int k = 0; k < 25; ++k) {
            GameObject* go = colliders[rng() % colliders.size()]->gameObject();
            switch (rng() % 3) {
                case 0:
                    go->transform()->SetPosition(SomePlace());
                    break;
                case 1:
                    go->layer = SomeLayer();
                    break;
                default:
                    go->layer = SomeLayer();
                    // A shift of at most 1 along x and z often keeps an old contact while the
                    // layer changes under it, unlike the jump in the first case.
                    go->transform()->SetPosition(go->transform()->position() +
                                                 Vec3(Uni(-1, 1), 0, Uni(-1, 1)));
                    break;
            }
            if (k % 5 != 4) continue;
            // Queries in between see every change so far. The first one syncs the moves; the layer
            // changes after it move nothing, so the second query has to notice them by itself.
            CheckQueries(frame);
            for (int n = 0; n < 5; ++n)
                colliders[rng() % colliders.size()]->gameObject()->layer = SomeLayer();
            CheckQueries(frame);
        }
        // From frame 30 to 44 soldiers ignore walls. Pairs already touching must get exit events
        // from the matrix change alone, and enter again once it is undone.
        if (frame == 30) Layers::IgnoreCollision(soldier, wall);
        if (frame == 45) Layers::IgnoreCollision(soldier, wall, false);
        Step();
        // Nothing changes between the step and this count, so both see the same places and layers.
        const std::set<Pair> expected = ExpectedPairs();
        ASSERT_EQ(book, expected) << "frame " << frame;
        ASSERT_EQ(physics.stats().triggerPairs, static_cast<int>(expected.size()));
    }
}

}  // namespace
