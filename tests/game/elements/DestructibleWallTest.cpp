/*
 * Checks walls of breakable pieces, both in full runs, where a train slides at a wall and sends
 * its soldiers into it, and on bare pieces and managers that are handed contacts directly.
 * DestructibleRun builds the corridor, wall, train and two cameras; a test then calls ReachWall
 * and runs frames until the wall breaks or swipes are allowed again. The outcome follows from
 * troops against piece health: enough soldiers break the pieces and the train jumps on, too few
 * leave only the leader and the train rolls back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "WallFixture.h"
#include "game/content/WallTemplates.h"
#include "game/elements/CrashCrate.h"
#include "game/elements/DestructabelWallManager.h"
#include "game/elements/DestructableWallPart.h"
#include "game/shared/GameLayers.h"
#include "game/shared/MoveDirections.h"
#include "platform/physics/Rigidbody.h"

namespace tt::game::testing {
namespace {

// A corridor of ten cells from (0, 0) the way `way` leads (up +z unless told); the wall of three
// rows, one piece each, stands on its fifth cell, turned to face that way.
struct DestructibleRun {
    // The order counts: the pieces' health is changed on the template before it is copied, and the
    // wall stands before w.Begin is called. The ten frames at the end let the train settle before
    // a test swipes.
    DestructibleRun(int troops, float pieceHealth, bool isCrates = false,
                    MoveDirection way = MoveDirection::UP)
        : w(ArmyOptions{.headCapacity = 4, .carCapacity = 4, .initialTroops = troops}), way(way) {
        // The direction is a unit vector along one axis, so the casts give -1, 0 or 1.
        const Vec3 d = DirectionVector(way);
        const int dx = static_cast<int>(d.x), dz = static_cast<int>(d.z);
        // Each range is passed low end first, and corridors leading left or down run into negative
        // cells: for DOWN, dz is -1 and the z range becomes -9 to 0.
        w.NavStrip(std::min(0, 9 * dx), std::max(0, 9 * dx), std::min(0, 9 * dz), std::max(0, 9 * dz));
        w.Build();
        GameObject* templ = MakeDestructibleWallTemplate(isCrates);
        for (DestructableWallPart* p : templ->GetComponentsInChildren<DestructableWallPart>(true))
            p->health = pieceHealth;
        const float yaw = way == MoveDirection::RIGHT  ? 90.f
                          : way == MoveDirection::DOWN ? 180.f
                          : way == MoveDirection::LEFT ? -90.f
                                                       : 0.f;
        wall = Instantiate(*templ, ArmyWorld::At(4 * dx, 4 * dz), math::Euler(0, yaw, 0))
                   ->GetComponent<DestructabelWallManager>();
        // The wall is told both ways out: on along the corridor once it breaks, back against it
        // when the soldiers run out.
        wall->successDirection = way;
        wall->rollBackDirection = Opposite(way);
        player = GameObject::Create("Player Camera");
        wallCam = GameObject::Create("Wall Camera");
        w.Begin();
        w.gm->playerCamera = player;
        w.gm->wallCamera = wallCam;
        w.gm->allCamera = {player, wallCam};
        w.gm->ActivateACamera(player);
        w.Frames(10);
    }
    // Swipes, then waits until further swipes are locked, which marks the train standing before
    // the wall. Gives false if 300 frames pass without that, so callers assert on it.
    bool ReachWall() {
        w.train->Swipe(way);
        return w.RunUntil([&] { return w.train->temporaryStopSwipes; }, 300);
    }
    Stickman* Leader() const { return w.headHolder->GetCurrentLeader(); }
    /// How far the head stands along the corridor, and off its line.
    float Along() const { return glm::dot(w.train->transform()->position(), DirectionVector(way)); }
    // Takes the part along the corridor and the height off the position. What is left is sideways
    // drift, as a length without a side, so 0 means on the line.
    float Across() const {
        const Vec3 p = w.train->transform()->position();
        return glm::length(p - DirectionVector(way) * Along() - Vec3(0, p.y, 0));
    }

    WallWorld w;
    MoveDirection way;
    DestructabelWallManager* wall = nullptr;
    GameObject* player = nullptr;
    GameObject* wallCam = nullptr;
};

TEST(DestructibleWallTest, TheSlideStopsInFrontAndSendsTheSoldiersThrough) {
    DestructibleRun r(6, 1.f);
    ASSERT_TRUE(r.ReachWall());
    EXPECT_NEAR(r.w.train->transform()->position().z, 3 * kPitch, 1e-3f) << "on the tile before the wall";
    EXPECT_FALSE(r.w.train->isMoving);
    EXPECT_TRUE(r.wallCam->activeSelf());
    EXPECT_FALSE(r.player->activeSelf());
    // The soldiers get one frame after the stop to leave, so the cars are counted only now.
    r.w.Frame();
    EXPECT_EQ(r.w.SoldiersOnCars(), 0) << "every soldier left its car";
}

TEST(DestructibleWallTest, DownToItsLastSoldierTheTrainRollsBackAndCompacts) {
    // Two troops are the leader and one soldier. That soldier takes 0.4 off a piece of health 1,
    // too little to knock it out, and dies, which leaves a count of one.
    DestructibleRun r(2, 1.f);
    Stickman* leader = r.Leader();
    ASSERT_TRUE(r.ReachWall());
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.w.train->temporaryStopSwipes; }, 600));
    const float rolledBackAt = Time::time;
    EXPECT_EQ(r.w.train->currentArmyCount, 1);
    EXPECT_NEAR(r.w.train->transform()->position().z, 0.f, 1e-3f) << "rolled back down";
    EXPECT_FALSE(r.w.train->currentDestructableWallManager);
    EXPECT_TRUE(r.player->activeSelf());
    ASSERT_TRUE(leader) << "the leader is never killed by a piece";
    EXPECT_FALSE(leader->isDead);
    // The effect must still be silent here, since the wait of about 0.6 seconds is measured from
    // the end of the rollback.
    EXPECT_FALSE(r.w.endMovePS->isPlaying());
    ASSERT_TRUE(r.w.RunUntil([&] { return r.w.endMovePS->isPlaying(); }, 120));
    EXPECT_NEAR(Time::time - rolledBackAt, 0.6f, 0.04f);
    r.w.Frames(60);
    EXPECT_EQ(r.w.SoldiersOnCars(), 1);
}

TEST(DestructibleWallTest, BrokenTheTrainJumpsOnKeepsTheWallCameraAndCompactsASecondLater) {
    // At 0.3 health a single hit knocks a piece out, so three pieces cost three soldiers: 14 - 3 =
    // 11.
    DestructibleRun r(14, 0.3f);
    Stickman* leader = r.Leader();
    ASSERT_TRUE(r.ReachWall());
    ASSERT_TRUE(r.w.RunUntil([&] { return r.wall->IsBroken(); }, 600));
    const float brokenAt = Time::time;
    // The jump is complete by the frame in which the wall reports itself broken, so the position
    // is read without running more frames.
    EXPECT_NEAR(r.w.train->transform()->position().z, 9 * kPitch, 1e-3f) << "jumped up to the end";
    EXPECT_TRUE(r.wallCam->activeSelf()) << "success keeps the wall camera";
    EXPECT_EQ(r.w.train->currentArmyCount, 11) << "one soldier a piece";
    EXPECT_FALSE(leader->isDead);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.w.endMovePS->isPlaying(); }, 120));
    EXPECT_NEAR(Time::time - brokenAt, 1.f, 0.04f);
    r.w.Frames(60);
    EXPECT_EQ(r.w.SoldiersOnCars(), 11);
    // Back on their cars, soldiers carried past the wall's end point never start its charge.
    r.w.train->transform()->SetPosition(r.w.train->transform()->position() + Vec3(0, 0, 20.f));
    r.w.Frames(5);
    // Both loops look for traces of a charge: a temporary body on the soldier, or a stopped agent.
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_EQ(s->GetTempRb(), nullptr);
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_FALSE(s->myNavMeshAgent->isStopped);
}

// A block met from any side: the slide stops a tile before it, the end point moves along the
// corridor, the soldiers charge through the block, and the train jumps on or rolls back along it.
TEST(DestructibleWallTest, WorksMetFromEverySide) {
    for (MoveDirection way :
         {MoveDirection::UP, MoveDirection::RIGHT, MoveDirection::DOWN, MoveDirection::LEFT}) {
        SCOPED_TRACE(EnumNames<MoveDirection>::names[static_cast<int>(way)]);
        {
            // Nine soldiers wear out three full pieces: only a charge that runs the right way gets there.
            DestructibleRun r(14, 1.f, false, way);
            EXPECT_EQ(r.wall->ThroughDirection(), way);
            ASSERT_TRUE(r.ReachWall());
            EXPECT_NEAR(r.Along(), 3 * kPitch, 1e-3f);
            const Vec3 end = r.wall->endDestination->position();
            EXPECT_NEAR(glm::dot(end, DirectionVector(way)), 4 * kPitch + 6.f - 2.f, 1e-3f)
                << "2 units nearer than the marker, beyond the block";
            EXPECT_NEAR(glm::length(end - DirectionVector(way) * glm::dot(end, DirectionVector(way)) -
                                    Vec3(0, end.y, 0)),
                        0.f, 1e-3f)
                << "on the train's line";
            ASSERT_TRUE(r.w.RunUntil([&] { return r.wall->IsBroken(); }, 600)) << "the charge went through";
            EXPECT_NEAR(r.Along(), 9 * kPitch, 1e-3f) << "jumped on to the end";
            EXPECT_NEAR(r.Across(), 0.f, 1e-3f);
            // Health 1 goes 0.6, 0.2, then below zero, so three pieces cost nine of the fourteen.
            EXPECT_EQ(r.w.train->currentArmyCount, 5) << "three soldiers a piece";
            r.w.Frames(120);
            EXPECT_EQ(r.w.SoldiersOnCars(), 5);
        }
        {
            // The inner blocks end one run before the next is built, so two worlds never share the
            // static handles.
            DestructibleRun r(2, 1.f, false, way);
            ASSERT_TRUE(r.ReachWall());
            ASSERT_TRUE(r.w.RunUntil([&] { return !r.w.train->temporaryStopSwipes; }, 600));
            EXPECT_EQ(r.w.train->currentArmyCount, 1);
            EXPECT_NEAR(r.Along(), 0.f, 1e-3f) << "rolled back to the start";
            r.w.Frames(60);
            EXPECT_EQ(r.w.SoldiersOnCars(), 1);
        }
    }
}

// Hands contacts to a lone piece without going through physics. At 0.4 a hit, 1.0 needs three hits
// and 0.3 needs one; 0.8 reaches exactly 0 on its second, so zero already counts as knocked out.
TEST(DestructibleWallTest, APieceWearsDownByFourTenthsAHitAndKillsEverySoldier) {
    struct Case {
        float health;
        int hitsToKnockOut;
    };
    for (Case c : {Case{1.f, 3}, Case{0.3f, 1}, Case{0.8f, 2}}) {
        WallWorld w;
        GameObject* go = GameObject::Create("Piece");
        go->layer = GameLayers::kDestructableWall;
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        auto* part = go->AddComponent<DestructableWallPart>();
        part->myRb = rb;
        part->health = c.health;
        GameObject* group = GameObject::Create("Group");
        // The piece needs a parent, or its leaving the group could not be seen.
        go->transform()->SetParent(group->transform(), false);
        int hits = 0;
        // The cap of five ends the loop for a piece that does not give way; the count below then
        // fails instead of the test hanging.
        while (!part->isDestroyed && hits < 5) {
            GameObject* s = Instantiate(*w.soldierTemplate, Vec3(0), Quat(1, 0, 0, 0));
            part->OnTriggerEnter(*s->GetComponent<Collider>());
            EXPECT_TRUE(s->GetComponent<Stickman>()->isDead) << c.health;
            ++hits;
        }
        EXPECT_EQ(hits, c.hitsToKnockOut) << c.health;
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_EQ(go->transform()->parent(), nullptr) << "a knocked-out piece leaves its group";
        w.Frames(35);
        EXPECT_EQ(go->layer, Layers::kDefault);
    }
}

// Two contacts must cost nothing: a soldier marked as leader, and a collider on an object without
// a Stickman. Health is not set here, so the check also pins its default of 1.
TEST(DestructibleWallTest, ALeaderOrSomethingElseDoesNotWearAPiece) {
    WallWorld w;
    GameObject* go = GameObject::Create("Piece");
    go->AddComponent<BoxCollider>();
    auto* part = go->AddComponent<DestructableWallPart>();
    GameObject* leader = Instantiate(*w.soldierTemplate, Vec3(0), Quat(1, 0, 0, 0));
    leader->GetComponent<Stickman>()->SetLeader();
    part->OnTriggerEnter(*leader->GetComponent<Collider>());
    GameObject* rock = GameObject::Create("Rock");
    part->OnTriggerEnter(*rock->AddComponent<SphereCollider>());
    EXPECT_FLOAT_EQ(part->health, 1.f);
    EXPECT_FALSE(leader->GetComponent<Stickman>()->isDead);
}

// Each group keeps its Base when its Piece is taken out, so a group counts as cleared with one
// child left. Three groups found under four children show that Markers is not taken for one.
TEST(DestructibleWallTest, GroupsClearedInOneFrameAreRemovedOneAFrame) {
    WallWorld w;
    GameObject* root = GameObject::Create("Wall");
    GameObject::Create("Markers", root->transform());
    std::vector<GameObject*> loose;
    for (int g = 0; g < 3; ++g) {
        GameObject* group = GameObject::Create("Group", root->transform());
        GameObject::Create("Base", group->transform());
        loose.push_back(GameObject::Create("Piece", group->transform()));
    }
    auto* wall = root->AddComponent<DestructabelWallManager>();
    w.Frame();
    ASSERT_EQ(wall->partsParents.size(), 3u);
    // All three groups are emptied between two frames, yet the list shrinks by one at a time: 3,
    // 2, 1, and then the wall is broken.
    for (GameObject* p : loose) p->transform()->SetParent(nullptr, true);
    for (size_t expected : {2u, 1u}) {
        w.Frame();
        EXPECT_EQ(wall->partsParents.size(), expected);
        EXPECT_FALSE(wall->IsBroken());
    }
    w.Frame();
    EXPECT_TRUE(wall->IsBroken()) << "reported in the third frame";
}

TEST(DestructibleWallTest, ACrateShattersItsPiecesJoinTheWallLayerAndItsGroupCanClear) {
    WallWorld w;
    GameObject* templ = MakeDestructibleWallTemplate(true);
    auto* wall = Instantiate(*templ, Vec3(0), Quat(1, 0, 0, 0))->GetComponent<DestructabelWallManager>();
    w.Frame();
    std::vector<DestructableWallPart*> crates;
    // Collected before the hits, since a knocked-out piece leaves its group and a later search
    // under the wall could miss it.
    for (DestructableWallPart* p : wall->gameObject()->GetComponentsInChildren<DestructableWallPart>())
        crates.push_back(p);
    ASSERT_EQ(crates.size(), 3u);
    for (DestructableWallPart* p : crates) {
        p->health = 0.3f;
        GameObject* s = Instantiate(*w.soldierTemplate, Vec3(0), Quat(1, 0, 0, 0));
        p->OnTriggerEnter(*s->GetComponent<Collider>());
    }
    CrashCrate* crate = crates.front()->connectedCrashCrate.get();
    ASSERT_TRUE(crate);
    EXPECT_TRUE(crate->fracturedCrate->activeSelf());
    EXPECT_FALSE(crate->boxCollider->enabled());
    // The first shard stands for the rest. Right after the break it is not yet on the wall layer;
    // it must get there within the eight frames below.
    Transform* shard = crate->fracturedCrate->transform()->GetChild(0);
    EXPECT_NE(shard->gameObject()->layer, GameLayers::kDestructableWall);
    // Eight frames also leave room for the wall to drop its three emptied groups, one a frame.
    w.Frames(8);
    EXPECT_EQ(shard->gameObject()->layer, GameLayers::kDestructableWall);
    EXPECT_TRUE(wall->IsBroken());
}

}  // namespace
}  // namespace tt::game::testing
