/*
 * Checks world and local poses, child order, change listeners and version numbers of transforms in
 * a hierarchy. World values are cached when read, and a change to a transform makes the cached
 * values below it stale. Listeners and versions depend on that cycle: a listener is told only when
 * a transform goes from read to stale, so most of these tests read a value before they change one.
 * The order of reads and writes is therefore part of each test.
 */
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scene/Engine.h"
#include "support/Near.h"

using tt::test::ExpectNear;

using namespace tt;

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, WorldValuesFollowParentChanges) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    c->SetLocalPosition({0, 0, 2});
    p->SetPosition({1, 0, 0});
    p->SetRotation(math::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    // The local (0, 0, 2) is scaled to (0, 0, 4), turned by the 90 degree yaw to (4, 0, 0), then
    // moved by the parent's (1, 0, 0).
    ExpectNear(c->position(), {5, 0, 0});
    ExpectNear(c->forward(), {1, 0, 0});
    ExpectNear(c->lossyScale(), {2, 2, 2});
    ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 2});
    // A read caches; a later change above must still show through.
    p->SetPosition({0, 0, 0});
    ExpectNear(c->position(), {4, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform* p = GameObject::Create("p")->transform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(math::Euler(0, 180, 0));
    Transform* a = GameObject::Create("a")->transform();
    a->SetPosition({1, 2, 3});
    a->SetParent(p, true);
    ExpectNear(a->position(), {1, 2, 3});
    // Relative to the parent the point is (-9, 2, 3), and undoing the half turn flips x and z.
    ExpectNear(a->localPosition(), {9, 2, -3});
    Transform* b = GameObject::Create("b")->transform();
    b->SetPosition({1, 2, 3});
    b->SetParent(p, false);
    ExpectNear(b->localPosition(), {1, 2, 3});
    // The same numbers as above, because this parent's mapping, x to 10 - x and z to -z, is its
    // own inverse.
    ExpectNear(b->position(), {9, 2, -3});
}

TEST_F(TransformTest, ChildrenKeepOrderAndAppendAtTheEnd) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* a = GameObject::Create("a", p)->transform();
    Transform* b = GameObject::Create("b", p)->transform();
    Transform* c = GameObject::Create("c")->transform();
    c->SetParent(p);
    EXPECT_EQ(p->GetChild(0), a);
    EXPECT_EQ(p->GetChild(2), c);
    // Moves a to the end: a, b, c becomes b, c, a.
    a->SetSiblingIndex(2);
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    EXPECT_EQ(p->Find("c"), c);
    GameObject::Create("deep", b);
    // A slash in the path steps down one level. A path without a match gives null.
    EXPECT_NE(p->Find("b/deep"), nullptr);
    EXPECT_EQ(p->Find("x"), nullptr);
}

TEST_F(TransformTest, LookAtRotateAroundAndRotate) {
    Transform* t = GameObject::Create("t")->transform();
    t->LookAt(Vec3(-5, 0, 0));
    ExpectNear(t->forward(), {-1, 0, 0});
    t->SetPosition({2, 0, 0});
    // Clears the yaw left by LookAt, so the next forward vector shows the orbit alone.
    t->SetRotation(math::Identity());
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // A quarter turn about y takes +x to -z and +z to +x, so both the position and the facing
    // change.
    ExpectNear(t->position(), {0, 0, -2});
    ExpectNear(t->forward(), {1, 0, 0});
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {0, 0, -1});
}

namespace {
// One listener can serve several transforms; the cookie tells which of them changed.
struct RecordingListener final : TransformListener {
    std::vector<uint32_t> heard;
    void OnTransformChanged(uint32_t cookie) override { heard.push_back(cookie); }
};
}  // namespace

TEST_F(TransformTest, ListenerHearsTheFirstChangeAfterEachRead) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    Transform* g = GameObject::Create("g", c)->transform();
    RecordingListener listener;
    c->SetListener(&listener, 7);
    g->SetListener(&listener, 8);
    (void)g->position();
    // Reading g also brought c and p up to date, so this change is reported for c and g. The next
    // one finds both stale already and stays silent.
    c->SetLocalPosition({1, 0, 0});
    c->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{7, 8}));  // once, and the child with it

    // The grandchild was not read since: a change above it is already known.
    listener.heard.clear();
    (void)c->position();
    p->SetPosition({0, 5, 0});
    EXPECT_EQ(listener.heard, std::vector<uint32_t>{7});

    // A read through version() counts as a read, and the change after it moves the version.
    listener.heard.clear();
    const uint32_t seen = g->version();
    p->SetPosition({0, 6, 0});
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{7, 8}));
    // Calling version() here is itself a read, so g is up to date again.
    EXPECT_NE(g->version(), seen);
    ExpectNear(g->position(), {2, 6, 0});

    // A copy starts without a listener.
    listener.heard.clear();
    GameObject* copy = Instantiate(*c->gameObject());
    EXPECT_EQ(copy->transform()->listener(), nullptr);
    (void)copy->transform()->position();
    copy->transform()->SetPosition({9, 9, 9});
    EXPECT_TRUE(listener.heard.empty());

    c->SetListener(nullptr);
    (void)c->position();
    c->SetLocalPosition({3, 0, 0});
    // g was last read by the position check above and nothing has changed it since, so it still
    // reports. c has no listener any more.
    EXPECT_EQ(listener.heard, std::vector<uint32_t>{8});
}

TEST_F(TransformTest, ListenersOfManyTransformsKeepTheirOwnCookiesThroughRemovalAndReuse) {
    RecordingListener first, second;
    std::vector<Transform*> t;
    for (int i = 0; i < 4; ++i) {
        t.push_back(GameObject::Create("t")->transform());
        t.back()->SetListener(&first, static_cast<uint32_t>(10 + i));
    }
    t[1]->SetListener(nullptr);
    engine.Destroy(t[2]->gameObject());
    // Completes the destroy at once. t[2] dangles from here on, which is why the loop below leaves
    // it out.
    engine.FlushDestroyed();
    engine.Frame(0.f);
    Transform* late = GameObject::Create("late")->transform();
    late->SetListener(&second, 99);
    EXPECT_EQ(t[3]->listener(), &first);
    EXPECT_EQ(late->listener(), &second);
    EXPECT_EQ(t[1]->listener(), nullptr);
    // Each one is read first, since a transform that is already stale would not report the change.
    for (Transform* x : {t[0], t[1], t[3], late}) {
        (void)x->position();
        x->SetLocalPosition({1, 2, 3});
    }
    // Cookies 10 and 13 belong to t[0] and t[3]. A mix-up while entries are removed or reused
    // would show as a wrong number or a call to the wrong listener.
    EXPECT_EQ(first.heard, (std::vector<uint32_t>{10, 13}));
    EXPECT_EQ(second.heard, std::vector<uint32_t>{99});
}

TEST_F(TransformTest, AChangeReachesEveryDescendantReadSinceTheLastChange) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    Transform* g = GameObject::Create("g", c)->transform();
    Transform* s = GameObject::Create("s", p)->transform();
    RecordingListener heard;
    c->SetListener(&heard, 1);
    g->SetListener(&heard, 2);
    s->SetListener(&heard, 3);
    struct Step {
        std::vector<Transform*> read;
        Transform* changed;
        std::vector<uint32_t> expected;
    };
    // The steps build on each other: what is stale after one is the starting state of the next, so
    // they cannot be reordered or dropped singly.
    const std::vector<Step> steps = {
        {{g}, p, {1, 2}},     // s was never read
        {{c}, c, {1}},        // g was not read since the last change
        {{c}, p, {1}},        // a read of the parent alone does not reach the child
        {{g}, p, {1, 2}},     // a read through the chain does
        {{s}, p, {3}},        // c and g are still dirty from the change before
        {{g, s}, c, {1, 2}},  // the sibling is not under the change
        {{}, g, {}},          // nothing was read since
    };
    float x = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        for (Transform* t : steps[i].read) (void)t->position();
        heard.heard.clear();
        // x grows with each step, so every write sets a new value.
        steps[i].changed->SetLocalPosition({x += 1, 0, 0});
        EXPECT_EQ(heard.heard, steps[i].expected) << "step " << i;
    }
    // With no rotation or scale, world position is the sum of the local ones. The last writes were
    // 5, 6 and 7, giving x = 18.
    ExpectNear(g->position(), p->localPosition() + c->localPosition() + g->localPosition());
}

TEST_F(TransformTest, VersionMovesWithEveryPoseChangeSinceItWasRead) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    // Each change comes after the child's version was taken; some while it is still dirty.
    const std::vector<std::function<void()>> changes = {
        [&] {
            c->SetLocalPosition({1, 0, 0});
        },
        [&] {
            p->SetPosition({0, 1, 0});
        },
        [&] {
            // The scale change leaves c stale, so the parent's rotation reaches it in that state.
            c->SetLocalScale({2, 2, 2});
            p->SetRotation(math::Euler(0, 90, 0));
        },
        [&] { c->SetParent(nullptr, false); },
        [&] { c->SetParent(p, true); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const uint32_t before = c->version();
        changes[i]();
        // The last change keeps the world pose, yet the version still has to move.
        EXPECT_NE(c->version(), before) << "change " << i;
        // Two reads with no change between them must agree, so reading does not move the version.
        EXPECT_EQ(c->version(), c->version()) << "change " << i;
    }
}
