// The crowd's slots: growing while agents walk changes nothing about how they walk, and it stops
// at the configured size.

#include <string>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Log.h"

using namespace tt;
using namespace tt::test;

namespace {

class NavCrowdTest : public NavFixture {
protected:
    struct Pose {
        Vec3 position, velocity;
        bool operator==(const Pose&) const = default;
    };

    // 64 agents (the crowd's first size) in two blocks that walk through each other and round a
    // pillar; with
    // `late`, one more agent far off joins at frame 20, so the crowd grows mid-walk.
    std::vector<Pose> Walk(bool late) {
        TearDown();
        SetUp();
        Floor(0, 0, 40, 20);
        nav->AddBox({8.5f, 1, 7.5f}, {1, 1, 1}, Quat(1, 0, 0, 0), false);  // walls to steer along
        EXPECT_TRUE(nav->Bake());
        std::vector<NavMeshAgent*> walkers;
        for (int i = 0; i < 64; ++i) {
            const bool left = i < 32;
            const float row = static_cast<float>(i % 8), col = static_cast<float>((i % 32) / 8);
            NavMeshAgent* a = Agent({left ? 2.f + col : 14.f - col, 0, 4.f + row});
            a->SetDestination({left ? 16.f - col : 1.f + col, 0, 11.f - row});
            walkers.push_back(a);
        }
        Frames(20);
        if (late) Agent({38, 0, 18}, "late");
        Frames(40);
        EXPECT_EQ(nav->stats().agents, late ? 65 : 64);
        std::vector<Pose> poses;
        for (NavMeshAgent* a : walkers) poses.push_back({a->transform()->position(), a->velocity()});
        TearDown();
        return poses;
    }
};

TEST_F(NavCrowdTest, GrowingWhileAgentsWalkLeavesTheirWalkUnchanged) {
    const std::vector<Pose> steady = Walk(false);
    const std::vector<Pose> grown = Walk(true);
    ASSERT_EQ(steady.size(), grown.size());
    int moved = 0;
    for (size_t i = 0; i < steady.size(); ++i) {
        EXPECT_EQ(steady[i], grown[i]) << "agent " << i;
        if (glm::length(steady[i].velocity) > 0.1f) ++moved;
    }
    EXPECT_GT(moved, 32) << "the agents were still walking when compared";
}

TEST_F(NavCrowdTest, GrowsUpToTheConfiguredSizeAndNoFurther) {
    TearDown();
    config.maxAgents = 100;  // not a doubling of the first size
    SetUp();
    Floor(0, 0, 30, 30);
    ASSERT_TRUE(nav->Bake());
    LogCapture log;
    for (int i = 0; i < 101; ++i)
        Agent({1.f + static_cast<float>(i % 10) * 2.5f, 0, 1.f + static_cast<float>(i / 10) * 2.5f});
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 100);
    EXPECT_EQ(nav->stats().offMeshAgents, 1);
    EXPECT_EQ(log.Count("nav: the crowd is full (100 slots); raise NavSystemConfig::maxAgents"), 1);
}

}  // namespace
