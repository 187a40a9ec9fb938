#include <gtest/gtest.h>

#include "WallFixture.h"
#include "game/content/WallTemplates.h"
#include "game/elements/CrashCrate.h"
#include "game/elements/DestructabelWallManager.h"
#include "game/elements/DestructableWallPart.h"
#include "game/shared/GameLayers.h"
#include "platform/physics/Rigidbody.h"

namespace tt::game::testing {
namespace {

// A corridor up +z; the wall of three rows, one piece each, stands on cell (0, 4).
struct DestructibleRun {
    DestructibleRun(int troops, float pieceHealth, bool isCrates = false)
        : w(ArmyOptions{.headCapacity = 4, .carCapacity = 4, .initialTroops = troops}) {
        w.NavStrip(0, 0, 0, 9);
        w.Build();
        GameObject* templ = MakeDestructibleWallTemplate(isCrates);
        for (DestructableWallPart* p : templ->GetComponentsInChildren<DestructableWallPart>(true))
            p->health = pieceHealth;
        wall = Instantiate(*templ, ArmyWorld::At(0, 4), Quat(1, 0, 0, 0))
                   ->GetComponent<DestructabelWallManager>();
        player = GameObject::Create("Player Camera");
        wallCam = GameObject::Create("Wall Camera");
        w.Begin();
        w.gm->playerCamera = player;
        w.gm->wallCamera = wallCam;
        w.gm->allCamera = {player, wallCam};
        w.gm->ActivateACamera(player);
        w.Frames(10);
    }
    bool ReachWall() {
        w.train->Swipe(MoveDirection::UP);
        return w.RunUntil([&] { return w.train->temporaryStopSwipes; }, 300);
    }
    Stickman* Leader() const { return w.headHolder->GetCurrentLeader(); }

    WallWorld w;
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
    r.w.Frame();
    EXPECT_EQ(r.w.SoldiersOnCars(), 0) << "every soldier left its car";
}

TEST(DestructibleWallTest, DownToItsLastSoldierTheTrainRollsBackAndCompacts) {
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
    EXPECT_FALSE(r.w.endMovePS->isPlaying());
    ASSERT_TRUE(r.w.RunUntil([&] { return r.w.endMovePS->isPlaying(); }, 120));
    EXPECT_NEAR(Time::time - rolledBackAt, 0.6f, 0.04f);
    r.w.Frames(60);
    EXPECT_EQ(r.w.SoldiersOnCars(), 1);
}

TEST(DestructibleWallTest, BrokenTheTrainJumpsOnKeepsTheWallCameraAndCompactsASecondLater) {
    DestructibleRun r(14, 0.3f);
    Stickman* leader = r.Leader();
    ASSERT_TRUE(r.ReachWall());
    ASSERT_TRUE(r.w.RunUntil([&] { return r.wall->IsBroken(); }, 600));
    const float brokenAt = Time::time;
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
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_EQ(s->GetTempRb(), nullptr);
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_FALSE(s->myNavMeshAgent->isStopped);
}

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
        go->transform()->SetParent(group->transform(), false);
        int hits = 0;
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
    Transform* shard = crate->fracturedCrate->transform()->GetChild(0);
    EXPECT_NE(shard->gameObject()->layer, GameLayers::kDestructableWall);
    w.Frames(8);
    EXPECT_EQ(shard->gameObject()->layer, GameLayers::kDestructableWall);
    EXPECT_TRUE(wall->IsBroken());
}

}  // namespace
}  // namespace tt::game::testing
