// Agents: arrival and stopping distance, remaining distance, warp, on-mesh test, position driving,
// leaving the crowd, the path-finding budget and obstacle avoidance.

#include <algorithm>
#include <cmath>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Log.h"

using namespace tt;
using namespace tt::test;

namespace {

// Gives the tests a baked floor of 10 by 10 units. If baking fails, the fatal assertion in SetUp
// keeps the test body from running.
class NavMeshAgentTest : public NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        Floor(0, 0, 10, 10);
        ASSERT_TRUE(nav->Bake());
    }
};

TEST_F(NavMeshAgentTest, ReachesTheDestinationAndStopsWithinItsStoppingDistance) {
    for (float stopping : {0.f, 0.5f, 1.5f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent* a = Agent({1, 0, 1});
        a->stoppingDistance = stopping;
        const Vec3 target(8, 0, 8);
        ASSERT_TRUE(a->SetDestination(target));
        // The request is answered by the next engine frame, not by the call itself. Until then the
        // remaining distance is infinite, so code that waits for a small distance cannot take a
        // new request for an arrival.
        EXPECT_TRUE(a->pathPending());
        EXPECT_EQ(a->remainingDistance(), NavMeshAgent::kInfinity);
        engine->Frame(kDt);
        ASSERT_FALSE(a->pathPending());
        ASSERT_TRUE(a->hasPath());
        // Nothing stands on the floor, so the path is a straight line and its length must match
        // the direct distance, about 9.9 units.
        EXPECT_NEAR(a->remainingDistance(), glm::distance(a->transform()->position(), target), 0.1f);

        float last = a->remainingDistance();
        int frames = 0;
        for (; frames < 600; ++frames) {
            engine->Frame(kDt);
            const float now = a->remainingDistance();
            // The distance may not grow from one frame to the next, beyond a small allowance for
            // rounding.
            ASSERT_LE(now, last + 1e-3f) << "frame " << frames;
            last = now;
            // Being near is not enough: the agent must also have come to rest, or the loop would
            // end while it is still braking.
            if (glm::length(a->velocity()) < 1e-3f && now <= std::max(stopping, 0.01f)) break;
        }
        ASSERT_LT(frames, 600) << "never came to rest";
        Frames(30);
        const float d = Flat(a->transform()->position(), target);
        EXPECT_LE(d, std::max(stopping, 0.01f) + 0.02f);
        // For a stopping distance of 1.5 the agent must stay at least 0.6 away. With 0 the bound
        // is 0 and this check cannot fail.
        EXPECT_GE(d, stopping * 0.4f) << "stopped at the stopping distance, not on the point";
        EXPECT_LT(glm::length(a->velocity()), 1e-3f);
        // Removes the agent and runs a frame, so that it does not stand in the way of the next
        // pass.
        Destroy(a->gameObject());
        engine->Frame(kDt);
    }
}

TEST_F(NavMeshAgentTest, WarpMovesOntoTheMeshAndClearsThePath) {
    NavMeshAgent* a = Agent({1, 0, 1});
    ASSERT_TRUE(a->SetDestination({8, 0, 8}));
    Frames(5);
    // The height of 0.3 lies within reach of the floor, so the warp succeeds and drops the agent
    // onto it.
    ASSERT_TRUE(a->Warp({7, 0.3f, 2}));
    EXPECT_NEAR(a->transform()->position().x, 7.f, 1e-3f);
    EXPECT_NEAR(a->transform()->position().z, 2.f, 1e-3f);
    EXPECT_NEAR(a->transform()->position().y, 0.f, 0.1f) << "put on the floor";
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    Frames(10);
    EXPECT_LT(Flat(a->transform()->position(), {7, 0, 2}), 1e-3f) << "no path: it stays";

    const Vec3 before = a->transform()->position();
    // The point is far outside the floor. A refused warp must leave the agent where it stood and
    // still on the mesh.
    EXPECT_FALSE(a->Warp({30, 0, 30}));
    EXPECT_EQ(a->transform()->position(), before);
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, OnMeshTest) {
    struct Case {
        const char* name;
        Vec3 at;
        bool onMesh;
    } cases[] = {
        {"in the middle", {5, 0, 5}, true},
        {"slightly above the floor", {5, 0.5f, 5}, true},
        {"beside the floor", {30, 0, 30}, false},
        {"high above the floor", {5, 8, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* a = Agent(c.at);
        // Asked straight after the agent is created, with no frame in between, so the answer
        // cannot depend on the engine having run first.
        EXPECT_EQ(a->isOnNavMesh(), c.onMesh);
        if (!c.onMesh) {
            LogCapture log;
            EXPECT_FALSE(a->SetDestination({5, 0, 5}));
            EXPECT_TRUE(log.Contains("NavMeshAgent.SetDestination: agent is not on the nav mesh"));
            EXPECT_EQ(a->transform()->position(), c.at) << "an agent off the mesh leaves its object alone";
        }
    }
}

TEST_F(NavMeshAgentTest, DisabledAgentsAndInactiveObjectsLeaveTheCrowd) {
    NavMeshAgent* a = Agent({2, 0, 2});
    NavMeshAgent* b = Agent({4, 0, 4});
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 2);
    ASSERT_TRUE(a->SetDestination({8, 0, 2}));
    // Two ways out of the crowd are covered: disabling the component and deactivating its object.
    // The statistics are read after a frame, which brings them up to date.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 0);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->SetDestination({8, 0, 2}));

    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 2);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath()) << "the path went with the crowd slot";

    // The copy must take a crowd slot of its own and not share the one of its source, hence three
    // agents.
    GameObject* copy = Instantiate(*b->gameObject());
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 3);
    Destroy(copy);
    Frames(2);  // gone at the end of the first frame, counted by the second
    EXPECT_EQ(nav->stats().agents, 2);
}

TEST_F(NavMeshAgentTest, WithUpdatePositionOffTheTransformStaysPut) {
    NavMeshAgent* a = Agent({1, 0, 1});
    a->updatePosition = false;
    const Vec3 start = a->transform()->position();
    const Quat turn = a->transform()->rotation();
    ASSERT_TRUE(a->SetDestination({8, 0, 1}));
    // One second of walking: at acceleration 16 the agent needs 0.25 s and 0.5 units to reach
    // speed 4, then covers 3 more, which puts it near x = 4.5 and well past the 3 checked below.
    Frames(60);
    EXPECT_EQ(a->transform()->position(), start);
    EXPECT_EQ(a->transform()->rotation(), turn);
    EXPECT_GT(a->nextPosition().x, 3.f) << "the agent itself walked on";

    // Switched back on, the agent takes the object's position and walks from there.
    a->transform()->SetPosition({2, 0, 6});
    a->updatePosition = true;
    engine->Frame(kDt);
    // The tolerance leaves room for the step the agent may already have taken in this frame.
    EXPECT_LT(Flat(a->nextPosition(), {2, 0, 6}), 0.2f);
    // FramesUntil gives up silently at its limit, so it is the check after it that fails if the
    // agent never arrives.
    FramesUntil([&] { return !a->pathPending() && a->remainingDistance() < 0.05f; }, 600);
    EXPECT_LT(Flat(a->transform()->position(), {8, 0, 1}), 0.1f);
}

TEST_F(NavMeshAgentTest, StoppedAgentsHoldAndResume) {
    NavMeshAgent* a = Agent({1, 0, 5});
    ASSERT_TRUE(a->SetDestination({9, 0, 5}));
    Frames(30);
    a->isStopped = true;
    // Braking from speed 4 at 16 per second takes about 15 frames, so after 30 the agent has
    // stopped and its position can serve as the reference.
    Frames(30);
    const Vec3 held = a->transform()->position();
    Frames(30);
    EXPECT_LT(glm::distance(a->transform()->position(), held), 1e-3f);
    // Stopping keeps the path, which is why clearing the flag is enough to resume, without a new
    // destination.
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    FramesUntil([&] { return a->remainingDistance() < 0.05f; }, 600);
    EXPECT_LT(Flat(a->transform()->position(), {9, 0, 5}), 0.1f);
}

TEST_F(NavMeshAgentTest, PathRequestsShareTheFrameBudget) {
    std::vector<NavMeshAgent*> agents;
    // Spreads the agents along z = 1, from x = 0.5 to 8.3.
    for (int i = 0; i < 40; ++i) agents.push_back(Agent({0.5f + 0.2f * static_cast<float>(i), 0, 1}));
    // Carve a maze-like detour so each search costs several iterations.
    nav->AddBox({5, 1, 5}, {4.5f, 1, 0.3f}, Quat(1, 0, 0, 0), false);
    // Runs before the limit is lowered, so the requests counted below are the first work done
    // under the budget of ten.
    engine->Frame(kDt);
    NavMesh::SetPathfindingIterationsPerFrame(10);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({1, 0, 9}));
    int frames = 0;
    while (std::any_of(agents.begin(), agents.end(), [](auto* a) { return a->pathPending(); })) {
        engine->Frame(kDt);
        // The limit covers all agents together, not each one separately.
        ASSERT_LE(nav->stats().pathIterations, 10);
        ASSERT_LT(++frames, 500);
    }
    EXPECT_GT(frames, 4) << "forty searches do not fit in one frame of ten iterations";
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasPath());

    // With 500 iterations the same forty requests must be finished in a single frame.
    NavMesh::SetPathfindingIterationsPerFrame(500);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({9, 0, 9}));
    engine->Frame(kDt);
    for (NavMeshAgent* a : agents) EXPECT_FALSE(a->pathPending());
}

TEST_F(NavMeshAgentTest, AvoidanceDecidesWhetherAnAgentWeavesThroughACrowd) {
    struct Case {
        ObstacleAvoidanceType type;
        bool weaves;
    } cases[] = {{ObstacleAvoidanceType::None, false}, {ObstacleAvoidanceType::High, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::vector<NavMeshAgent*> crowd;
        // The agents are 0.5 across and stand 0.6 apart, which leaves gaps of 0.1. The walker
        // cannot slip between them: it has to steer round or push.
        for (float z : {4.4f, 5.f, 5.6f}) crowd.push_back(Agent({5, 0, z}, "standing"));
        NavMeshAgent* walker = Agent({1, 0, 5}, "walker");
        walker->obstacleAvoidanceType = c.type;
        ASSERT_TRUE(walker->SetDestination({9, 0, 5}));
        float sideways = 0.f, closest = 100.f, pushed = 0.f;
        // The limit of 400 frames keeps a blocked walker from looping for ever. The arrival check
        // after the loop then reports it.
        for (int i = 0; i < 400 && (walker->pathPending() || walker->remainingDistance() > 0.05f); ++i) {
            engine->Frame(kDt);
            const Vec3 p = walker->transform()->position();
            sideways = std::max(sideways, std::abs(p.z - 5.f));
            // Distances are between centres, so 0.5 means that two agents just touch. The bound of
            // 0.35 below therefore allows a slight overlap.
            for (NavMeshAgent* s : crowd) closest = std::min(closest, Flat(p, s->transform()->position()));
        }
        for (size_t i = 0; i < crowd.size(); ++i)
            pushed = std::max(pushed, Flat(crowd[i]->transform()->position(), {5, 0, 4.4f + 0.6f * i}));
        EXPECT_LT(Flat(walker->transform()->position(), {9, 0, 5}), 0.6f) << "got through";
        if (c.weaves) {
            EXPECT_GT(sideways, 0.3f);
            EXPECT_GT(closest, 0.35f) << "kept clear of the standing agents";
        } else {
            // Without avoidance the walker keeps to its line, and the standing agents are the ones
            // that get displaced.
            EXPECT_LT(sideways, 0.05f) << "walked its straight line";
            EXPECT_GT(pushed, 0.2f) << "the others made way";
        }
        // The next case needs the middle of the floor free, since it places its own row of agents
        // there.
        for (NavMeshAgent* s : crowd) Destroy(s->gameObject());
        Destroy(walker->gameObject());
        engine->Frame(kDt);
    }
}

TEST_F(NavMeshAgentTest, ACrowdBeyondItsCapacityReportsIt) {
    // The capacity is handed over when the system is installed, so changing the configuration
    // needs a new system. The old one goes first, and its floor and settings with it, so both are
    // set up again below.
    nav.reset();
    config.maxAgents = 3;
    nav = NavSystem::Install(*engine, config);
    NavMeshBuildSettings s;
    s.agentRadius = 0.25f;
    s.cellSize = 0.1f;
    nav->SetBuildSettings(s);
    Floor(0, 0, 10, 10);
    ASSERT_TRUE(nav->Bake());
    LogCapture log;
    for (int i = 0; i < 4; ++i) Agent({1.f + static_cast<float>(i), 0, 1});
    engine->Frame(kDt);
    EXPECT_EQ(nav->stats().agents, 3);
    // The fourth agent finds no slot and is counted as off the mesh, although it stands on the
    // floor.
    EXPECT_EQ(nav->stats().offMeshAgents, 1);
    // The message must appear once, and it names the limit in force.
    EXPECT_EQ(log.Count("nav: the crowd is full (3 slots); raise NavSystemConfig::maxAgents"), 1);
}

}  // namespace
