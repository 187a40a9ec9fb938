// Obstacles: a carved box closes a corridor until it is switched off; avoided and carved boxes
// keep walkers clear.

#include <algorithm>

#include "NavFixture.h"

using namespace tt;
using namespace tt::test;

namespace {

// Both tests send one agent towards a goal past a box obstacle and judge it by its position and
// path state after a run of frames.
class NavMeshObstacleTest : public NavFixture {
protected:
    // The box is centred on the given point, so a crate 1 high placed at y 0.5 stands on a floor
    // at y 0.
    NavMeshObstacle* Box(Vec3 at, Vec3 size, bool carving) {
        GameObject* go = GameObject::Create("crate");
        go->transform()->SetPosition(at);
        NavMeshObstacle* o = go->AddComponent<NavMeshObstacle>();
        o->size = size;
        o->carving = carving;
        return o;
    }
};

TEST_F(NavMeshObstacleTest, ACarvedBoxBlocksACorridorUntilSwitchedOff) {
    Floor(0, 0, 6, 6);         // room A
    Floor(2.5f, 6, 3.5f, 10);  // corridor, 1 wide
    Floor(0, 10, 6, 16);       // room B
    ASSERT_TRUE(nav->Bake());
    // The crate spans x from 2.3 to 3.7 and the corridor only 2.5 to 3.5, so no gap is left beside
    // it.
    NavMeshObstacle* crate = Box({3, 0.5f, 8}, {1.4f, 1, 1}, true);
    NavMeshAgent* a = Agent({3, 0, 2});
    const Vec3 goal(3, 0, 14);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(240);
    EXPECT_TRUE(a->isPathPartial());
    EXPECT_LT(a->transform()->position().z, 8.f) << "held in front of the crate";

    crate->SetEnabled(false);  // the crate breaks
    FramesUntil([&] { return Flat(a->transform()->position(), goal) < 0.1f; }, 600);
    EXPECT_LT(Flat(a->transform()->position(), goal), 0.1f);
    EXPECT_FALSE(a->isPathPartial());
}

TEST_F(NavMeshObstacleTest, WalkersKeepClearOfCarvedAndAvoidedBoxes) {
    for (bool carving : {true, false}) {
        SCOPED_TRACE(carving);
        Floor(0, 0, 10, 10);
        NavMeshObstacle* crate = Box({5, 0.5f, 5}, {1, 1, 1}, carving);
        NavMeshAgent* a = Agent({5, 0, 1});
        ASSERT_TRUE(a->SetDestination({5, 0, 9}));
        float closest = 100.f;
        // A pending path keeps the loop going, so it can't end before the route is known; 600
        // frames bound it.
        for (int i = 0; i < 600 && (a->pathPending() || a->remainingDistance() > 0.05f); ++i) {
            engine->Frame(kDt);
            closest = std::min(closest, Flat(a->transform()->position(), {5, 0, 5}));
        }
        EXPECT_LT(Flat(a->transform()->position(), {5, 0, 9}), 0.1f);
        // The straight line to the goal runs through the centre of the box, so a walker that
        // ignored it would come close to 0.
        EXPECT_GT(closest, 0.6f) << "the box is 0.5 from its centre to a side";
        Destroy(crate->gameObject());
        Destroy(a->gameObject());
        engine->Frame(kDt);
        engine->DestroySceneObjects();
        // The old system is destroyed before the next is installed; a plain assignment would build
        // the new one while the old still lived.
        nav.reset();
        nav = NavSystem::Install(*engine, config);
        NavMeshBuildSettings s;
        s.agentRadius = 0.25f;
        s.cellSize = 0.1f;
        s.tileSize = 32;
        nav->SetBuildSettings(s);
    }
}

}  // namespace
