// Sequences: append, join, insert, intervals and callbacks on one timeline; loops; kill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

using namespace tt;

namespace {

// Runs sequences in a real Engine and reads transforms and callback logs after known numbers of
// frames. The fixture's engine exists before SetUp creates the object, and Frames() advances it by
// 0.25 s a step, a value floats hold exactly, so eight frames land on 2.0 s with no drift. Tests
// build a timeline, step it, then check poses, the order of callbacks and how much is still
// active.
class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { t = GameObject::Create("unit")->transform(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);
    }
    Engine engine;
    Transform* t = nullptr;
};

}  // namespace

TEST_F(SequenceTest, ElementsPlayAtTheirPlaceOnTheTimeline) {
    // 0..1 s: x 0 -> 4, joined by y 0 -> 2 over 0.5 s; 1..1.5 s: pause; 1.5 s: callback;
    // 1.5..2 s: scale 1 -> 3; a callback inserted at 0.25 s.
    std::vector<std::string> log;
    // The inner lambda copies what, since that parameter is gone once mark() returns, and refers
    // to log, which stays in scope for the whole test. frameCount is read when the callback runs,
    // so "x@4" names the frame it fired in.
    auto mark = [&](const char* what) {
        return [&log, what] { log.push_back(what + std::string("@") + std::to_string(Time::frameCount)); };
    };
    Sequence seq = Tweens::CreateSequence()
                       .Append(Tweens::MoveX(*t, 4.f, 1.f).SetEase(Ease::Linear).OnComplete(mark("x")))
                       .Join(Tweens::MoveY(*t, 2.f, 0.5f).SetEase(Ease::Linear))
                       .AppendInterval(0.5f)
                       .AppendCallback(mark("cb"))
                       .Append(Tweens::Scale(*t, 3.f, 0.5f).SetEase(Ease::Linear))
                       .InsertCallback(0.25f, mark("early"))
                       .OnComplete(mark("done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.f);
    Frames(1);
    EXPECT_NEAR(t->position().x, 1.f, 1e-5f);
    EXPECT_NEAR(t->position().y, 1.f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(t->position().y, 2.f, 1e-5f);
    Frames(2);
    EXPECT_EQ(t->position().x, 4.f);
    EXPECT_EQ(t->localScale(), Vec3(1));
    // Six frames reach 1.5 s, where the pause ends: the callback fires and the scale tween is just
    // at its start, hence still 1. One frame later it is 0.25 / 0.5 = half way, at 2.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"early@1", "x@4", "cb@6"}));
    EXPECT_NEAR(t->localScale().x, 1.f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(t->localScale().x, 2.f, 1e-5f);
    Frames(1);
    EXPECT_EQ(t->localScale(), Vec3(3));
    EXPECT_EQ(log.back(), "done@8");
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
}

TEST_F(SequenceTest, RestartLoopsRewindAndYoyoPlaysBackwards) {
    struct Case {
        LoopType type;
        std::vector<float> expected;  // x after each frame: up 0 -> 2 (0.5 s), then up to 4 (0.5 s)
    };
    const Case cases[] = {
        {LoopType::Restart, {1, 2, 3, 0, 1, 2, 3, 4, 4}},  // a loop's end is the next one's start
        {LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The first child starts from the current x, and the Restart case leaves x at 4.
        t->SetPosition(Vec3(0));
        int callbacks = 0;
        Sequence seq = Tweens::CreateSequence()
                           .Append(Tweens::MoveX(*t, 2.f, 0.5f).SetEase(Ease::Linear))
                           .Append(Tweens::MoveX(*t, 4.f, 0.5f).SetEase(Ease::Linear))
                           .InsertCallback(0.1f, [&] { ++callbacks; })
                           .SetLoops(2, c.type);
        std::vector<float> xs;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Frames(1);
            xs.push_back(t->position().x);
        }
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.expected[i], 1e-4f) << "frame " << i + 1;
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);  // backward plays fire none
    }
}

TEST_F(SequenceTest, KillByTargetEndsItsChildrenAndCompleteFinishesTheTimeline) {
    GameObject* other = GameObject::Create("other");
    int done = 0;
    Tweens::CreateSequence()
        .Append(Tweens::MoveX(*t, 4.f, 1.f).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(*other->transform(), 4.f, 1.f).SetEase(Ease::Linear))
        .OnComplete([&] { ++done; });
    Frames(2);
    EXPECT_EQ(Tweens::Kill(*t), 1);  // the first child; the sequence goes on without it
    Frames(6);
    // Killed 0.5 s into a 1 s move to 4, x stays at 2, while the other child still plays in its
    // own slot from 1 to 2 s.
    EXPECT_NEAR(t->position().x, 2.f, 1e-5f);
    EXPECT_NEAR(other->transform()->position().x, 4.f, 1e-5f);
    EXPECT_EQ(done, 1);

    // The children move t, so SetLink is what lets Complete(*other) find this sequence.
    Sequence again = Tweens::CreateSequence()
                         .Append(Tweens::MoveZ(*t, 1.f, 1.f))
                         .AppendCallback([&] { done += 10; })
                         .Append(Tweens::MoveZ(*t, 5.f, 1.f))
                         .SetLink(*other);
    Frames(1);
    Tweens::Complete(*other);
    // Completing has to take the children in order: z 1 here would mean the second move was passed
    // over. done goes 1 + 10 = 11, so the callback between them ran once.
    EXPECT_EQ(t->position().z, 5.f);
    EXPECT_EQ(done, 11);
    EXPECT_FALSE(again.IsActive());
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
    EXPECT_EQ(Tweens::ActiveSequences(), 0);
}
