// Ground tiles: walls remove them, grass is removed or cut, the ground is recoloured once, and
// the lookup finds the tile at a point.

#include <gtest/gtest.h>

#include "game/crowd/TilesManager.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// The pointers are raw, so a test whose frames may destroy the tile, grass or effect takes a Ref
// first and asks that Ref afterwards.
struct GrassTile {
    TileController* tile;
    GameObject* grass;
    GameObject* effect;
};

// Builds the tile at (x, 0) with its grass and cut effect as children. The effect starts inactive,
// so a test that later finds it active knows the cut switched it on.
GrassTile WithGrass(ArmyWorld& w, int x) {
    TileController* t = w.Tile(x, 0);
    GameObject* grass = GameObject::Create("Grass", t->transform());
    GameObject* effect = GameObject::Create("Cut", t->transform());
    effect->SetActive(false);
    t->myGrass = grass->transform();
    t->myGrassEffect = effect;
    return {t, grass, effect};
}

TEST(Tile, AWallOverTheTileRemovesItAndOtherwiseItsGrassGoes) {
    ArmyWorld w;
    GrassTile open = WithGrass(w, 0);
    GrassTile walled = WithGrass(w, 1);
    // The wall covers only tile 1. Tile 0 gets the same set-up without one, so any difference
    // between the two comes from the wall.
    GameObject* wall = GameObject::Create("Wall");
    wall->layer = w.layers.wall;
    wall->transform()->SetPosition(ArmyWorld::At(1, 0));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(1, 2, 1));
    const Ref<TileController> openRef(open.tile), walledRef(walled.tile);
    const Ref<GameObject> openGrass(open.grass);
    w.Frame();
    w.Frame();
    EXPECT_FALSE(walledRef);
    ASSERT_TRUE(openRef);
    EXPECT_FALSE(openGrass);
    // Later cuts find no grass and do nothing.
    open.tile->CutGrass(0.2f, true);
    // The cut asked for the effect, yet it stays off because the grass was already gone.
    EXPECT_FALSE(open.effect->activeSelf());
}

TEST(Tile, CuttingGrassWithOrWithoutTheEffect) {
    for (bool effect : {true, false}) {
        SCOPED_TRACE(effect);
        ArmyWorld w;
        GrassTile g = WithGrass(w, 0);
        w.Frame();  // the tile's start removes its grass; give it new grass to cut
        g.grass = GameObject::Create("Grass", g.tile->transform());
        g.tile->myGrass = g.grass->transform();
        g.tile->CutGrass(0.2f, effect);
        const Ref<GameObject> fx(g.effect), grass(g.grass);
        // Without the effect the object ends up destroyed, as the last check shows, so the
        // reference is tested before activeSelf is read.
        EXPECT_EQ(fx && fx->activeSelf(), effect);
        // A frame is 1/60 s, so the 0.2 s delay is 12 frames: after 6 the grass still stands,
        // after 16 it is gone.
        w.Frames(6);
        EXPECT_TRUE(grass);
        w.Frames(10);
        EXPECT_FALSE(grass);
        EXPECT_EQ(static_cast<bool>(fx), effect);
    }
}

TEST(Tile, GroundIsRecolouredOnceAndTheLaterCallWins) {
    ArmyWorld w;
    TileController* t = w.Tile(0, 0);
    auto* ground = t->gameObject()->AddComponent<MeshRenderer>();
    t->fakeGround = ground;
    auto red = MakeMaterial(Color(1, 0, 0, 1));
    auto blue = MakeMaterial(Color(0, 0, 1, 1));
    t->ColorFakeGround(red, 0.1f);
    t->ColorFakeGround(blue, 0.1f);  // tested when called: both apply
    // The 0.1 s delay is six frames, so twelve leave both recolourings done, with blue on top as
    // the later call.
    w.Frames(12);
    EXPECT_EQ(ground->sharedMaterial(), blue);
    EXPECT_FALSE(t->canBeColored);
    // canBeColored is false by now, so this call is dropped even though it has no delay.
    t->ColorFakeGround(red, 0.f);
    w.Frames(3);
    EXPECT_EQ(ground->sharedMaterial(), blue);
}

TEST(Tile, PlacementSpotsCountEveryCall) {
    ArmyWorld w;
    TileController* t = w.Tile(0, 0);
    t->isCanBePlacement = true;
    w.Frame();
    EXPECT_EQ(w.gm->GetEmptySpots(), 1);
    EXPECT_FALSE(t->GetIsAquired());
    t->SetIsAquire(true);
    t->SetIsAquire(true);
    EXPECT_TRUE(t->GetIsAquired());
    // Acquiring does not look at the current state: the second call takes a spot again, so the
    // count runs 1, 0, -1. A caller that wants a true count must acquire each spot once.
    EXPECT_EQ(w.gm->GetEmptySpots(), -1);
    // Flipping negates x and keeps y and z. At x = 0 that changes nothing, so the tile is moved to
    // x = 2 for the second flip.
    t->FlipMe();
    EXPECT_EQ(t->transform()->position(), Vec3(0, 0, 0));
    t->transform()->SetPosition(Vec3(2, 1, 3));
    t->FlipMe();
    EXPECT_EQ(t->transform()->position(), Vec3(-2, 1, 3));
}

TEST(TilesManager, FindsTheTileAtAPointAndLogsWhatItFound) {
    ArmyWorld w;
    w.Strip(0, 1);
    auto* m = GameObject::Create("Tiles")->AddComponent<TilesManager>();
    m->tileLayer = LayerMask::Of(w.layers.tile);
    EXPECT_EQ(TilesManager::sharedInstance.get(), m);
    // The shared instance is set as the component is added, with no frame needed. A second manager
    // leaves it alone and destroys its own object.
    auto* second = GameObject::Create("Tiles2")->AddComponent<TilesManager>();
    EXPECT_EQ(TilesManager::sharedInstance.get(), m);
    EXPECT_TRUE(second->gameObject()->isDestroyed());
    LogCapture log;
    TileController* expected = w.tiles[{1, 0}]->GetComponent<TileController>();
    EXPECT_EQ(m->GetTileAtPosition(ArmyWorld::At(1, 0)), expected);
    EXPECT_TRUE(log.Contains("1 T1_0"));
    // Cleared so that the next check sees only the miss. The strip covers x 0 to 1 at z 0, so (0,
    // 3) has no tile, and a miss returns null and logs nothing.
    log.Clear();
    EXPECT_EQ(m->GetTileAtPosition(ArmyWorld::At(0, 3)), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tt::game::testing
