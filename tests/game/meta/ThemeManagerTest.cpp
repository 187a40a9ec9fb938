// Themes: the saved index, its rotation after boss wins, and a built level wearing the current
// look everywhere (tiles, walls, water, scenery, sky and fog).

#include <gtest/gtest.h>

#include <cmath>

#include "game/content/LevelBuilder.h"
#include "game/content/WorldScenery.h"
#include "game/flow/FlowFixture.h"
#include "game/meta/ThemeApplier.h"
#include "game/meta/ThemeManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "scenarios/ScenarioWorld.h"

namespace tt::game {
namespace {

// Stands in for a level's start. Awake is called by hand after the list has three entries, so that
// the index is picked against that size. The entries are all the first default theme, because
// these tests look at the index and not at colours.
ThemeManager* NewLevelScene() {
    auto* tm = GameObject::Create("ThemeManager")->AddComponent<ThemeManager>();
    tm->availableSOS.resize(3);
    for (auto& t : tm->availableSOS) t = ThemeManager::DefaultThemes().front();
    tm->Awake();
    return tm;
}

// A stored index outside 0 to 2 is treated as 0, not wrapped: 5 picks 0, where 5 % 3 would be 2.
// The next index counts from the picked one, so 5 leads to 1, and 2 wraps round to 0.
TEST(ThemeManager, StoredIndexPicksTheLookAndBossWinsRotateIt) {
    struct Case {
        int stored, picked, afterBossWin;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 0}, {5, 0, 1}, {-3, 0, 1}};
    for (const Case& c : cases) {
        testing::FlowWorld w("theme-index");
        (void)Prefs().SetInt("THEME", c.stored);
        ThemeManager* tm = NewLevelScene();
        EXPECT_EQ(tm->currentThemeIndex, c.picked) << c.stored;
        // The stored value is kept until a boss win writes the next one.
        EXPECT_EQ(Prefs().GetInt("THEME", 0), c.stored);
        // The next index goes straight into the preferences, so it is there for a later level to
        // pick up.
        tm->IncrementThemeIndex();
        EXPECT_EQ(Prefs().GetInt("THEME", 0), c.afterBossWin) << c.stored;
    }
}

// Starting with nothing stored, the three wins write 1, 2 and 0 in turn. Each value is read by a
// new manager after the services were reset, so an index kept only in memory would fail.
TEST(ThemeManager, BossLevelsTenTwentyThirtyGiveThemesOneTwoZeroAcrossRestarts) {
    testing::FlowWorld w("theme-rotation");
    std::vector<int> seen;
    for (int boss = 0; boss < 3; ++boss) {
        ThemeManager* tm = NewLevelScene();
        tm->IncrementThemeIndex();
        Destroy(tm->gameObject());
        w.Frames(1);
        // A restart of the app between levels reads the index back from the preference file.
        w.ResetServices();
        seen.push_back(NewLevelScene()->currentThemeIndex);
        // This is the manager made for the check just above, whose pointer was not kept. It is
        // removed before the next round makes its own.
        Destroy(ThemeManager::sharedInstance->gameObject());
        w.Frames(1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

// Four rows of three cells. One is water and one is a wall, which leaves 10 tiles with the start
// and finish included, and the ground count in the test below relies on that.
constexpr const char* kLevel = R"(name = "Looks"
map = """
F..
.~.
..#
.S.
"""
)";

// Loads a real level and compares each themed mesh's material with the theme the manager holds.
// The preference is set before the scene loads, because the manager reads it as it starts. Index 2
// is used so that a look taken from the first theme does not pass by chance.
TEST(ThemeManager, ABuiltLevelWearsTheCurrentThemeEverywhere) {
    scenarios::ScenarioWorld world("theme-level");
    (void)Prefs().SetInt("THEME", 2);
    LevelRead read = ReadLevelText(kLevel, "Looks");
    ASSERT_TRUE(read.ok()) << read.Format("Looks.toml");
    // The builder refers to read and does not copy it, so read has to live until the scene has
    // loaded.
    world.engine.scenes().RegisterScene("Looks", [&] { BuildLevel(read.desc); });
    ASSERT_TRUE(world.engine.scenes().LoadNow("Looks"));
    world.Frames(2);

    ThemeManager* tm = ThemeManager::sharedInstance.get();
    ASSERT_TRUE(tm);
    const ThemeSOS& theme = *tm->availableSOS[2];
    int walls = 0, grounds = 0, waters = 0, scenery = 0;
    for (ThemeApplier* a : FindObjectsOfType<ThemeApplier>()) {
        ASSERT_TRUE(a->myMesh);
        const MaterialPtr& m = a->myMesh->sharedMaterial();
        MaterialPtr expected;
        switch (a->myType) {
            case meshType::WALL:
                expected = theme.wallsMaterial;
                ++walls;
                break;
            case meshType::GROUND:
                expected = theme.groundMaterial;
                ++grounds;
                break;
            case meshType::WATER:
                expected = theme.waterMaterial;
                ++waters;
                break;
            case meshType::SCENERY:
                // Checked before the tint is used as an index. A negative tint would turn into a
                // huge number here and be caught as well.
                ASSERT_LT(static_cast<size_t>(a->myTint), theme.sceneryMaterials.size())
                    << a->gameObject()->name;
                expected = theme.sceneryMaterials[static_cast<size_t>(a->myTint)];
                ++scenery;
                break;
        }
        EXPECT_EQ(m, expected) << a->gameObject()->name;
        // Scenery stands in open water, never on the track or in a hole beside it.
        if (a->myType == meshType::SCENERY) {
            const Vec3 p = a->transform()->position();
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 3; ++col) {
                    // The scenery must be more than 1.5 * 1.4 = 2.1 units from each cell's centre
                    // along x or along z. All 12 cells are tested, the water cell in the middle
                    // included.
                    const Vec3 cell = read.desc.CellPosition(col, row);
                    EXPECT_TRUE(std::abs(p.x - cell.x) > 1.5f * 1.4f || std::abs(p.z - cell.z) > 1.5f * 1.4f)
                        << a->gameObject()->name << " at " << p.x << "," << p.z;
                }
        }
    }
    // Every tile (the start's included), the fight arena, and the bonus area's lane and plaza.
    EXPECT_EQ(grounds, 10 + 1 + 2);
    EXPECT_EQ(walls, 1);
    EXPECT_EQ(waters, 2);  // the world's and the bonus area's own patch
    EXPECT_GT(scenery, 0);

    EXPECT_EQ(FindWithTag("MainCamera")->GetComponent<Camera>()->backgroundColor, theme.skyColor);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, theme.fogColor);
    // The fog settings are shared by the whole process, so they are put back for the tests that
    // run after this one.
    RenderSettings::Reset();
}

// Both walls are assembled from smaller objects, so it is not enough for the wall as a whole to
// have the right look. The pieces are found by name, and their counts are checked at the end,
// because the loop would also pass if it found none.
TEST(ThemeManager, BreakableAndDestructibleWallsWearTheThemesWallLook) {
    scenarios::ScenarioWorld world("theme-walls");
    (void)Prefs().SetInt("THEME", 1);
    LevelRead read = ReadLevelText(R"(name = "Walls"
map = """
~F~
~.~
~x~
~.~
~b~
~S~
"""
[legend]
b = { kind = "breakable", amount = 5 }
x = { kind = "destructible" }
)",
                                   "Walls");
    ASSERT_TRUE(read.ok()) << read.Format("Walls.toml");
    world.engine.scenes().RegisterScene("Walls", [&] { BuildLevel(read.desc); });
    ASSERT_TRUE(world.engine.scenes().LoadNow("Walls"));
    world.Frames(2);
    const ThemeSOS& theme = *ThemeManager::sharedInstance->availableSOS[1];
    int pieces = 0, bricks = 0;
    for (ThemeApplier* a : FindObjectsOfType<ThemeApplier>()) {
        // Without this skip the inactive template would be counted with the real pieces, and the
        // total of 4 would be wrong.
        if (!a->gameObject()->activeInHierarchy()) continue;  // the wall's own piece template
        const std::string& name = a->gameObject()->name;
        pieces += name == "Block";
        bricks += name == "Brick";
        if (name == "Block" || name == "Brick") {
            EXPECT_EQ(a->myType, meshType::WALL) << name;
            EXPECT_EQ(a->myMesh->sharedMaterial(), theme.wallsMaterial) << name;
        }
    }
    EXPECT_EQ(pieces, 4) << "every piece of the breakable wall (width 4.5)";
    EXPECT_EQ(bricks, 3) << "every brick of the block";
}

}  // namespace
}  // namespace tt::game
