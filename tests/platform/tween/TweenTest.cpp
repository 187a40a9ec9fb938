// Tweens against a running engine: exact end values, loops, delay, kill and complete, punch,
// dead targets, unscaled time, capacity.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "support/Near.h"

using tt::test::ExpectNear;

using namespace tt;

namespace {

// Steps tweens through a real Engine and compares poses, fields, callback counts and log order
// with values worked out by hand. Frames() advances 0.25 s at a time, so a 1 s linear tween is at
// a quarter, half, three quarters and its end on successive frames. Tinted supplies plain fields
// for colour and float tweens and can record its LateUpdate, which shows where in a frame the
// tweens run. Callbacks capture locals by reference, so their tweens must end or be killed before
// those locals go out of scope.
class Tinted : public Component {
    TT_COMPONENT(Tinted)
public:
    Color color = Color::Black();
    float amount = 0;
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override {
        if (log) log->push_back("Late");
    }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("unit");
        t = go->transform();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);
    }
    Engine engine;
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

}  // namespace

TEST_F(TweenTest, EveryTargetEndsExactlyOnItsEndValueAndIsHalfwayAtHalfTime) {
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;  // 1 s, Linear, from the identity pose
        std::function<Vec3(Transform&)> read;
        Vec3 half, end;
        bool underParent = false;
    };
    auto pos = [](Transform& x) { return x.position(); };
    auto local = [](Transform& x) { return x.localPosition(); };
    auto scale = [](Transform& x) { return x.localScale(); };
    auto euler = [](Transform& x) { return x.eulerAngles(); };
    const Case cases[] = {
        {"Move",
         [](Transform& x) { return Tweens::Move(x, Vec3(2, 4, -6), 1.f); },
         pos,
         {1, 2, -3},
         {2, 4, -6}},
        {"MoveLocal (under a moved parent)",
         [](Transform& x) { return Tweens::MoveLocal(x, Vec3(1, 0, 3), 1.f); },
         local,
         {0.5f, 0, 1.5f},
         {1, 0, 3},
         true},
        {"MoveY", [](Transform& x) { return Tweens::MoveY(x, 3.f, 1.f); }, pos, {0, 1.5f, 0}, {0, 3, 0}},
        {"LocalMoveZ",
         [](Transform& x) { return Tweens::LocalMoveZ(x, -2.f, 1.f); },
         local,
         {0, 0, -1},
         {0, 0, -2}},
        {"Scale", [](Transform& x) { return Tweens::Scale(x, 3.f, 1.f); }, scale, {2, 2, 2}, {3, 3, 3}},
        {"Rotate",
         [](Transform& x) { return Tweens::Rotate(x, Vec3(0, 90, 0), 1.f); },
         euler,
         {0, 45, 0},
         {0, 90, 0}},
        {"RotateLocal",
         [](Transform& x) { return Tweens::RotateLocal(x, Vec3(60, 0, 0), 1.f); },
         [](Transform& x) { return x.localEulerAngles(); },
         {30, 0, 0},
         {60, 0, 0}},
        {"LookAtY",
         [](Transform& x) { return Tweens::LookAtY(x, Vec3(5, 9, 0), 1.f); },
         euler,
         {0, 45, 0},
         {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        // With the parent at x 10, a tween that wrote world positions would end at local x 1 - 10
        // = -9 instead of 1, so the MoveLocal case tells the two spaces apart.
        parent->transform()->SetPosition(Vec3(10, 0, 0));
        GameObject* g = GameObject::Create("x", c.underParent ? parent->transform() : nullptr);
        Transform& x = *g->transform();
        bool completed = false;
        Tween tw = c.make(x).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
        Frames(2);
        ExpectNear(c.read(x), c.half, 1e-4f);
        EXPECT_TRUE(tw.IsActive());
        Frames(2);
        EXPECT_TRUE(completed);
        EXPECT_FALSE(tw.IsActive());
        ExpectNear(c.read(x), c.end, 1e-4f);
        Destroy(parent);
        Destroy(g);
    }
    // Exact equality where no world/local conversion intervenes.
    Tweens::MoveLocal(*t, Vec3(0.1f, 0.2f, 0.7f), 0.3f).SetEase(Ease::OutBack);
    // Both curves overshoot on the way and 0.3 s is no multiple of the frame step, so the exact
    // checks below ask for the end value itself, not an interpolated value close to it.
    Tweens::Scale(*t, Vec3(1.3f, 0.7f, 2.1f), 0.3f).SetEase(Ease::InOutElastic);
    Frames(3);
    EXPECT_EQ(t->localPosition(), Vec3(0.1f, 0.2f, 0.7f));
    EXPECT_EQ(t->localScale(), Vec3(1.3f, 0.7f, 2.1f));
}

TEST_F(TweenTest, RotationTakesTheShortestPath) {
    // From 350 to 10 the short way is +20, whose middle is 360, that is 0; the long way of -340
    // would pass 180. DeltaAngle compares across the wrap, where 359.999 and 0 are neighbours.
    t->SetEulerAngles(Vec3(0, 350, 0));
    Tweens::Rotate(*t, Vec3(0, 10, 0), 1.f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(math::DeltaAngle(t->eulerAngles().y, 0.f), 0.f, 1e-3f);  // through 0, not 180
    Frames(2);
    EXPECT_NEAR(math::DeltaAngle(t->eulerAngles().y, 10.f), 0.f, 1e-3f);
    // Look-at turns about the vertical axis only and keeps the tilt.
    t->SetEulerAngles(Vec3(20, 0, 0));
    Tweens::LookAtY(*t, Vec3(-3, 100, 0), 0.5f);
    Frames(2);
    EXPECT_NEAR(t->eulerAngles().x, 20.f, 1e-3f);
    EXPECT_NEAR(math::DeltaAngle(t->eulerAngles().y, -90.f), 0.f, 1e-3f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndFromRelativeAndDelayWork) {
    Tweens::MoveX(*t, 4.f, 1.f);
    Frames(2);
    EXPECT_NEAR(t->position().x, 3.f, 1e-5f);  // OutQuad(0.5) = 0.75
    Frames(2);

    // From: written at once; the delay holds the start value.
    Tween f = Tweens::Scale(*t, 2.f, 0.5f).From(0.f).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_EQ(t->localScale(), Vec3(0));
    Frames(2);
    EXPECT_EQ(t->localScale(), Vec3(0));
    Frames(1);
    ExpectNear(t->localScale(), Vec3(1), 1e-5f);
    Frames(1);
    EXPECT_EQ(t->localScale(), Vec3(2));
    EXPECT_FALSE(f.IsActive());

    // Without From, the start value is read when the delay ends, so a move during it counts.
    t->SetPosition(Vec3(0));
    // SetRelative makes -1 an offset from the start value. The object is put at y 5 at 0.25 s, the
    // delay ends at 0.5 s, and at 0.75 s the move is half done: 5 - 0.5 = 4.5, then 4. A start
    // read at creation would lead to -1.
    Tweens::MoveY(*t, -1.f, 0.5f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(1);
    t->SetPosition(Vec3(0, 5, 0));
    Frames(2);
    EXPECT_EQ(t->position().y, 4.5f);
    Frames(1);
    EXPECT_EQ(t->position().y, 4.f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expected;  // x after each 0.25 s frame, 1 s a loop, 0 -> 4
        bool activeAtEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, {1, 2, 3, 0, 1, 2, 3, 4, 4}, false},
        {LoopType::Yoyo, 2, {1, 2, 3, 4, 3, 2, 1, 0, 0}, false},
        {LoopType::Yoyo, 3, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4}, false},
        {LoopType::Yoyo, -1, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        t->SetPosition(Vec3(0));
        int completions = 0;
        Tween tw =
            Tweens::MoveX(*t, 4.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++completions;
            });
        std::vector<float> xs;
        // The finite cases sample one frame beyond the end to see that x holds its last value. The
        // endless one stops at 3.25 s, a quarter into its backward fourth loop, so x is 3.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Frames(1);
            xs.push_back(t->position().x);
        }
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.expected[i], 1e-4f) << "frame " << i + 1;
        EXPECT_EQ(tw.IsActive(), c.activeAtEnd);
        EXPECT_EQ(completions, c.activeAtEnd ? 0 : 1);
        // The endless tween would otherwise outlive completions, which its callback refers to.
        tw.Kill();
    }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndKillWithoutFreezes) {
    struct Case {
        const char* name;
        bool complete;
        const Object* (*target)(GameObject&);
        float x;
        int completions;
    };
    const Case cases[] = {
        {"kill by object", false, [](GameObject& g) -> const Object* { return &g; }, 2.f, 0},
        {"kill by transform, completing", true, [](GameObject& g) -> const Object* { return g.transform(); },
         8.f, 2},
        {"kill by another component", false,
         [](GameObject& g) -> const Object* { return g.GetComponent<Tinted>(); }, 2.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create("g");
        Tinted* tint = g->AddComponent<Tinted>();
        GameObject* bystander = GameObject::Create("bystander");
        int completions = 0;
        Tweens::MoveX(*g->transform(), 8.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // This tween belongs to Tinted, the one above to the Transform. Killing by the object or
        // by either component must reach both, hence the count of 2 in each case.
        Tweens::ColorTo(ColorTarget::Field(*tint, tint->color), Color::White(), 1.f).OnComplete([&] {
            ++completions;
        });
        Tween other = Tweens::MoveX(*bystander->transform(), 8.f, 1.f);
        Frames(1);
        EXPECT_EQ(Tweens::CountByTarget(*g), 2);
        // After 0.25 s of 1 s, x is 8 / 4 = 2. A plain kill leaves it there and runs no
        // OnComplete; a completing one writes 8 and white and runs both callbacks.
        EXPECT_EQ(Tweens::Kill(*c.target(*g), c.complete), 2);
        EXPECT_NEAR(g->transform()->position().x, c.x, 1e-5f);
        EXPECT_EQ(tint->color == Color::White(), c.complete);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(Tweens::CountByTarget(*g), 0);
        Frames(1);
        EXPECT_NEAR(g->transform()->position().x, c.x, 1e-5f);  // nothing moves it any more
        EXPECT_TRUE(other.IsActive());
        other.Kill();
        Destroy(g);
        Destroy(bystander);
    }
}

TEST_F(TweenTest, CompleteNowRunsOnCompleteOnceAndACallbackMayKillItsOwnTweens) {
    int completions = 0;
    Tween tw = Tweens::MoveZ(*t, 3.f, 10.f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completions;
        // Kill() is called here while Complete() on a tween of the same object is still running;
        // it must stop the sibling without running this callback again.
        Tweens::Kill(*go);  // the usual "on completion stop its tweens and destroy it"
        Destroy(go);
    });
    Tween sibling = Tweens::Scale(*t, 0.f, 10.f);
    Frames(1);
    tw.Complete();
    // Destroy() takes effect at the end of a frame, so t can still be read here; after the
    // Frames(1) below neither t nor go may be used.
    EXPECT_EQ(t->position().z, 3.f);  // the forward end of a tween looping forever
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sibling.IsActive());
    tw.Complete();
    EXPECT_EQ(completions, 1);
    Frames(1);
}

TEST_F(TweenTest, OnCompleteRunsInsideTheTweenUpdateOfThatFrame) {
    std::vector<std::string> log;
    Tinted* tint = go->AddComponent<Tinted>();
    tint->log = &log;
    Tweens::FloatTo(FloatTarget::Field(*tint, tint->amount), 1.f, 0.5f)
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    Frames(2);
    // Two frames of a 0.5 s tween: the last update comes before complete, and both come before
    // that frame's LateUpdate, so code in LateUpdate sees the finished value.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "Late", "update", "complete", "Late"}));
    EXPECT_EQ(tint->amount, 1.f);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
    struct Case {
        float elasticity;
        bool dipsBelowStart;
    };
    for (const Case& c : {Case{1.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.elasticity);
        t->SetLocalScale(Vec3(1.5f));
        Tween p = Tweens::PunchScale(*t, Vec3(0.3f), 0.5f, 5, c.elasticity).SetEase(Ease::Linear);
        float lo = 10, hi = -10;
        while (p.IsActive()) {
            // A step of 1/120 s gives about 60 samples over the 0.5 s, fine enough to catch swings
            // that 0.25 s steps would miss. The loop relies on the tween ending by itself.
            engine.Frame(1.f / 120.f);
            lo = std::min(lo, t->localScale().x);
            hi = std::max(hi, t->localScale().x);
        }
        EXPECT_EQ(t->localScale(), Vec3(1.5f));
        EXPECT_GT(hi, 1.5f + 0.1f);
        EXPECT_LE(hi, 1.5f + 0.3f + 1e-5f);
        EXPECT_EQ(lo < 1.5f - 0.05f, c.dipsBelowStart) << lo;
        EXPECT_GE(lo, 1.5f - 0.3f - 1e-5f);
    }
}

TEST_F(TweenTest, TargetsThatDiedAreSkippedNeverTouched) {
    GameObject* g = GameObject::Create("doomed");
    Tinted* tint = g->AddComponent<Tinted>();
    int calls = 0;
    bool listenerRan = false;
    Tween move = Tweens::Move(*g->transform(), Vec3(1), 1.f).OnComplete([&] { ++calls; });
    Tweens::ColorTo(ColorTarget::Field(*tint, tint->color), Color::White(), 1.f).OnUpdate([&] { ++calls; });
    Tweens::AddEndListener(move.id(), [&] { listenerRan = true; });
    Frames(1);
    calls = 0;
    Destroy(tint);  // the colour's owner goes first
    Frames(1);      // (still alive during this frame, gone at its end)
    Destroy(g);
    // g still lives through the first of these frames, at 0.75 s of the move. The move would
    // complete in the next one, but its target is gone, so OnComplete adds nothing to calls, while
    // the end listener runs all the same.
    Frames(3);
    EXPECT_EQ(calls, 1);  // the colour's last update came while its owner still lived
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
    EXPECT_TRUE(listenerRan);  // awaiting routines are released
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsPaused) {
    // At scale 0 a frame adds nothing to the scaled tween's time and still 0.25 s to the unscaled
    // one's.
    Time::timeScale = 0.f;
    Tween scaled = Tweens::MoveX(*t, 1.f, 0.5f);
    Tween unscaled = Tweens::Scale(*t, 0.9f, 0.5f).SetUnscaled();
    Frames(2);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_EQ(t->localScale(), Vec3(0.9f));
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_EQ(t->position().x, 0.f);
    // timeScale is not part of the fixture, so it is put back for the tests that follow.
    Time::timeScale = 1.f;
}

TEST_F(TweenTest, GoingPastTheCapacityGrowsItWithOneLogLine) {
    LogCapture capture;
    Tweens::SetCapacity(2, 1);
    // No frame runs, so all four stay alive. The third passes the limit of 2 and doubles it to 4;
    // the fourth fits, hence one line. Sequences go the same way, from 1 to 2 on the second.
    for (int i = 0; i < 4; ++i) Tweens::Float(0, 1, 1, nullptr);
    Tweens::CreateSequence();
    Tweens::CreateSequence();
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"tweens: more than 2 tweens alive, capacity raised to 4",
                                        "tweens: more than 1 sequences alive, capacity raised to 2"}));
    EXPECT_EQ(Tweens::TweenCapacity(), 4);
    EXPECT_EQ(Tweens::ActiveTweens(), 4);
    EXPECT_EQ(Tweens::ActiveSequences(), 2);
    Tweens::KillAll();
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
}
