// The level builder: a small level file becomes a scene with the conventions the rules rely on,
// with the file's fields applied before the elements wake, and a bad file never replaces the
// scene that is running.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/content/LevelBuilder.h"
#include "game/content/LevelScenes.h"
#include "game/content/LevelTemplates.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/elements/MovableObs.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/LockCameraY.h"
#include "game/shared/GameLayers.h"
#include "platform/camera/CameraRecomposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldOverlay.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"
#include "scenarios/ScenarioWorld.h"

namespace tt::game {
namespace {

// The start S lies at the world's origin and the rows above it lead away along z, 1.5 apart. A "~"
// leaves a hole, so the map gives six tiles: one for F, one below it, three in the gate's row and
// one for S. The mover sets tile = false and adds none.
constexpr const char* kLevel = R"(name = "Built"
map = """
~F~
~.~
.a.
~S~
"""
[legend]
a = { kind = "gate", myType = "ADD", myValue = 2, amountOfUsages = 2 }

[[place]]
at = [1, 4]
kind = "mover"
tile = false
direction = "LEFT"
distance = 4.5

[train]
initialTroopsCount = 3
[game]
isShowAIcountText = true
[camera]
followOffset = [0, 8, -7]
[camerafollow]
followSideBound = 4
)";

class LevelBuilderTest : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT, which returns from the function, so a failure here is
    // recorded and the test body still runs.
    LevelBuilderTest() : world("builder") {
        LevelRead read = ReadLevelText(kLevel, "Built");
        EXPECT_TRUE(read.ok()) << read.Format("Built.toml");
        desc = read.desc;
        // The scene is built from the member desc when it is loaded, not when it is registered, so
        // desc has to be filled before LoadNow.
        world.engine.scenes().RegisterScene("Built", [this] { BuildLevel(desc); });
        EXPECT_TRUE(world.engine.scenes().LoadNow("Built"));
        world.Frames(2);
    }
    scenarios::ScenarioWorld world;
    LevelDesc desc;
};

TEST_F(LevelBuilderTest, SceneCarriesTheTaggedNodesTilesAndTrain) {
    for (const char* tag : {"Player Troops Parent", "Boss Troops Parent", "Boss Shapes", "MainCamera"})
        EXPECT_NE(FindWithTag(tag), nullptr) << tag;
    EXPECT_EQ(FindGameObjectsWithTag("Tile").size(), 6u);
    // Columns lie at multiples of 1.5 on either side of the start. The sign is dropped first
    // because fmod keeps it: -1.5 becomes 1.5, which leaves 0.
    for (TileController* tile : FindObjectsOfType<TileController>())
        EXPECT_NEAR(std::fmod(std::fabs(tile->transform()->position().x), 1.5f), 0.f, 1e-4f);
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->transform()->position(), Vec3(0));
    ASSERT_TRUE(train->currentPointOnMap);
    EXPECT_EQ(train->currentPointOnMap->position(), Vec3(0));
    EXPECT_EQ(train->currentArmyCount, 3);
    // The count panel draws over gate signs and scenery.
    ASSERT_TRUE(train->troopsCountCanvas);
    EXPECT_NE(train->troopsCountCanvas->gameObject()->GetComponent<WorldOverlay>(), nullptr);
    // The navigation mesh has to be baked as part of building the level, without a step of its own
    // in the test.
    EXPECT_TRUE(NavSystem::Current()->isBaked());
}

TEST_F(LevelBuilderTest, FileFieldsReachTheirComponentsBeforeTheyWake) {
    MultiplierTrigger* gate = FindObjectOfType<MultiplierTrigger>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->myType, MultiplierType::ADD);
    EXPECT_EQ(gate->amountOfUsages, 2);
    EXPECT_EQ(gate->trainLayer, GameLayers::Mask(GameLayers::kTrain));
    // The mover works out its path when it is created: it saw the file's distance.
    MovableObs* mover = FindObjectOfType<MovableObs>();
    ASSERT_NE(mover, nullptr);
    // LEFT points down the x axis, so a distance of 4.5 in the file gives a path of -4.5.
    EXPECT_FLOAT_EQ(mover->targetPos.x - mover->startPos.x, -4.5f);
    GameManager* gm = GameManager::sharedInstance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->isShowAIcountText);
    EXPECT_TRUE(gm->idleStickmanPrefab && gm->aiStickmanPrefab && gm->invisibleWallsPrefab);
    auto* cam = gm->playerCamera->GetComponent<VirtualCamera>();
    EXPECT_EQ(cam->GetFollow(), PlayerControllerTrain::sharedInstance->transform());
    EXPECT_EQ(cam->followOffset, Vec3(0, 8, -7));
    // The walls reach the player camera's follow controller through the manager; its band lies
    // either side of the file's offset, the file's side bound wins, the camera's height is pinned.
    CustomVcamFollow* follow = gm->myVCamFollow.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->myVcam.get(), cam);
    EXPECT_EQ(follow->myRecomposer.get(), gm->playerCamera->GetComponent<CameraRecomposer>());
    // The file's offset lies 7 behind the train, and the band reaches 2 to each side of it: from 5
    // to 9.
    EXPECT_FLOAT_EQ(follow->followLowerBound, 5.f);
    EXPECT_FLOAT_EQ(follow->followUpperBound, 9.f);
    EXPECT_FLOAT_EQ(follow->followSideBound, 4.f);
    ASSERT_NE(gm->playerCamera->GetComponent<LockCameraY>(), nullptr);
    // The pinned height is the 8 from the file's followOffset.
    EXPECT_FLOAT_EQ(gm->playerCamera->GetComponent<LockCameraY>()->m_YPosition, 8.f);
}

// The window is resized while the level runs: every camera and every panel follows it, and the
// main camera asks for its depth texture.
TEST_F(LevelBuilderTest, ResizingTheScreenRefitsEveryCameraAndPanel) {
    GameManager* gm = GameManager::sharedInstance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->cameraBrain->GetComponent<Camera>()->depthTextureMode);
    const std::vector<GameObject*> cams = {gm->playerCamera.get(), gm->wallCamera.get(),
                                           gm->fightCamera.get(), gm->bonusCratesCamera.get()};
    // Recorded before the first resize. Every case is compared with these values and not with the
    // case before, so a refit that multiplied the current angle again would drift and fail.
    std::vector<float> designed;
    for (GameObject* cam : cams) designed.push_back(cam->GetComponent<VirtualCamera>()->fieldOfView);
    // The factor goes half the way from 1 to the screen's height per width relative to 960 / 540.
    // For 1080 x 2340 that is 2.1667 / 1.7778 = 1.21875, so 1.109375; for 1200 x 1600 it is 0.75,
    // so 0.875. A screen taller than 9:16 fits its panels by width (0), the others by height (1).
    struct Case {
        int w, h;
        float fovFactor, match;
    } cases[] = {{1080, 2340, 1.109375f, 0.f}, {1200, 1600, 0.875f, 1.f}, {540, 960, 1.f, 1.f}};
    for (const Case& c : cases) {
        Screen::width = c.w;
        Screen::height = c.h;
        // The new size is only picked up when a frame runs.
        world.Frames(1);
        for (size_t i = 0; i < cams.size(); ++i)
            EXPECT_NEAR(cams[i]->GetComponent<VirtualCamera>()->fieldOfView, designed[i] * c.fovFactor, 1e-3f)
                << cams[i]->name << " at " << c.w << " x " << c.h;
        for (CanvasScaler* scaler : FindObjectsOfType<CanvasScaler>())
            EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << scaler->gameObject()->name;
    }
}

TEST_F(LevelBuilderTest, TapStartsTheRunAndASwipeMovesTheTrain) {
    // The pointer keeps x at 270 and moves y from 300 to 600, a swipe up the screen that sends the
    // train forward.
    auto loaded = InputScript::Parse("0.1 swipe 270 300 270 600 0.2\n", "test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    world.input->PlayScript(std::move(script));
    // The slide ends on the final gate, which starts the fight.
    int armyAtFight = -1;
    // The army is noted in the first frame of the fight, because fighting may change the count
    // afterwards. If no fight begins, the value stays -1 and the check below fails.
    for (int i = 0; i < 150; ++i) {
        world.Frames(1);
        if (armyAtFight < 0 && GameManager::sharedInstance->gameState == GameState::Fight)
            armyAtFight = PlayerControllerTrain::sharedInstance->currentArmyCount;
    }
    // The final gate is three rows above the start: 3 * 1.5 = 4.5.
    EXPECT_EQ(PlayerControllerTrain::sharedInstance->transform()->position(), Vec3(0, 0, 4.5f));
    EXPECT_EQ(armyAtFight, 5);  // 3 and the +2 gate
}

// A placement level in CPI mode: free placement tiles wear the manager's placement material, and
// every load starts the grass wind from its designed direction before the manager may mirror it.
TEST(LevelBuilderMaterials, PlacementTilesAndGrassWind) {
    constexpr const char* kPlacement = R"(name = "Placing"
mode = "MULTIPLIER_PLACEMENT"
map = """
~F~
.p.
~S~
"""
[game]
isCPIMode = true
)";
    scenarios::ScenarioWorld world("materials");
    LevelRead read = ReadLevelText(kPlacement, "Placing");
    ASSERT_TRUE(read.ok()) << read.Format("Placing.toml");
    LevelDesc desc = read.desc;
    // The scene holds desc by reference and reads it on every load, so desc must stay alive until
    // the last LoadNow of this test.
    world.engine.scenes().RegisterScene("Placing", [&desc] { BuildLevel(desc); });
    bool mirrored[2] = {false, false};
    // Mirroring may differ from load to load, so the loop repeats the load until both directions
    // have had ample chance to appear. Were they equally likely, all twelve would agree about once
    // in 2048 runs.
    for (int load = 0; load < 12; ++load) {
        ASSERT_TRUE(world.engine.scenes().LoadNow("Placing"));
        world.Frames(2);
        GameManager* gm = GameManager::sharedInstance.get();
        ASSERT_TRUE(gm && gm->grassWindMaterial && gm->tilePlacementMaterial);
        const Vec4 wind = gm->grassWindMaterial->GetVector("_wind_dir");
        // Only the sign of x may change: its size and the other three components must equal the
        // designed direction after every load.
        ASSERT_NEAR(std::fabs(wind.x), kGrassWindDir.x, 1e-6f) << "load " << load;
        EXPECT_EQ(Vec3(wind.y, wind.z, wind.w), Vec3(kGrassWindDir.y, kGrassWindDir.z, kGrassWindDir.w));
        // The comparison serves as the index: 0 for the designed direction, 1 for the mirrored
        // one.
        mirrored[wind.x < 0] = true;
        // The tiles are the same on every load, so checking them once is enough.
        if (load > 0) continue;
        int placement = 0;
        for (TileController* tile : FindObjectsOfType<TileController>()) {
            ASSERT_TRUE(tile->fakeGround);
            const bool wearsIt = tile->fakeGround->sharedMaterial() == gm->tilePlacementMaterial;
            // Equality tests both ways: a placement tile must wear the material and any other tile
            // must not.
            EXPECT_EQ(wearsIt, tile->isCanBePlacement);
            placement += tile->isCanBePlacement;
        }
        EXPECT_EQ(placement, 1);
    }
    EXPECT_TRUE(mirrored[0] && mirrored[1]);
}

TEST(LevelScenes, BadFileIsRefusedWithItsMessagesAndTheSceneStays) {
    scenarios::ScenarioWorld world("refuse");
    const auto dir = world.dir / "levels";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Broken.toml") << "name = \"Broken\"\nmap = \"\"\"\n.F.\n.q.\n.S.\n\"\"\"\n";
    // Registering does not reject the broken file; the refusal comes when its scene is loaded.
    RegisterLevelScenes(dir);
    world.engine.scenes().RegisterScene("Here", [] { GameObject::Create("Still Here"); });
    ASSERT_TRUE(world.engine.scenes().LoadNow("Here"));
    // Must exist before the load below, whose messages it collects.
    LogCapture log;
    EXPECT_FALSE(world.engine.scenes().LoadNow("Broken"));
    EXPECT_TRUE(log.Contains((dir / "Broken.toml").string() +
                             ":4: unknown legend character 'q' in the map (column 2)"));
    EXPECT_EQ(world.engine.scenes().activeSceneName(), "Here");
    // The scene's name alone would not prove that its objects survived, so the object itself is
    // looked up among the roots.
    bool found = false;
    for (GameObject* root : world.engine.RootObjects()) found |= root->name == "Still Here";
    EXPECT_TRUE(found);
}

TEST(LevelScenes, FromTheBootSceneABadFileShowsItsProblemsOnScreen) {
    // At boot there is no scene to stay in: the splash would wait on the load forever.
    scenarios::ScenarioWorld world("refuse-boot");
    const auto dir = world.dir / "levels";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Broken.toml") << "name = \"Broken\"\nmap = \"\"\"\n.F.\n.q.\n.S.\n\"\"\"\n";
    RegisterLevelScenes(dir);
    world.engine.scenes().RegisterScene("Boot", [] {});
    ASSERT_TRUE(world.engine.scenes().LoadNow("Boot"));
    // The load succeeds this time: from Boot, the problems screen takes the place of the level.
    ASSERT_TRUE(world.engine.scenes().LoadNow("Broken"));
    // No manager means that no part of the level itself was built.
    EXPECT_FALSE(GameManager::sharedInstance);
    std::string shown;
    // Gathers the texts directly under the canvas in child order, one per line, so the comparison
    // below also fixes their order.
    for (GameObject* root : world.engine.RootObjects())
        if (root->name == "Problems Canvas")
            for (Transform* t : root->transform()->children())
                if (auto* text = t->gameObject()->GetComponent<Text>()) shown += text->text + "\n";
    // On screen the problem starts with its line number, without the file path that the log puts
    // in front.
    EXPECT_EQ(shown,
              "Level Broken cannot be loaded\nline 4: unknown legend character 'q' in the map (column 2)\n");
}

}  // namespace
}  // namespace tt::game
