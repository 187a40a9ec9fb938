// The world changes its look after a won boss level: Boss1 played by its script, then the next
// level scene wears the following theme, while the boss level itself kept its own to the end.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/flow/GameManager.h"
#include "game/meta/ThemeApplier.h"
#include "game/meta/ThemeManager.h"
#include "game/shared/Services.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace tt::scenarios {
namespace {

Color Sky() {
    return FindWithTag("MainCamera")->GetComponent<Camera>()->backgroundColor;
}

MaterialPtr FirstGround() {
    for (game::ThemeApplier* a : FindObjectsOfType<game::ThemeApplier>())
        if (a->myType == game::meshType::GROUND && a->myMesh) return a->myMesh->sharedMaterial();
    return nullptr;
}

TEST(ThemeAfterBoss, TheLevelAfterAWonBossLevelWearsTheNextTheme) {
    ScenarioWorld w("theme-boss");
    const auto& themes = game::ThemeManager::GameThemes();
    ASSERT_GE(themes.size(), 3u);
    auto loaded = InputScript::Load(
        (std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / "Boss1.input").string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    ASSERT_TRUE(w.engine.scenes().LoadNow("Boss1"));
    w.input->PlayScript(std::move(script));
    w.Frames(2);
    EXPECT_EQ(Sky(), themes[0]->skyColor);
    EXPECT_EQ(FirstGround()->name, themes[0]->groundMaterial->name);

    auto* gm = game::GameManager::sharedInstance.get();
    for (int i = 0;
         i < 60 * 60 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose; ++i)
        w.Frames(1);
    ASSERT_EQ(gm->gameState, game::GameState::Win);
    EXPECT_EQ(game::Prefs().GetInt("THEME", 0), 1);
    // The running scene keeps its look; the change shows from the next scene on.
    EXPECT_EQ(Sky(), themes[0]->skyColor);

    ASSERT_TRUE(w.engine.scenes().LoadNow("Level1"));
    w.Frames(2);
    EXPECT_EQ(Sky(), themes[1]->skyColor);
    EXPECT_EQ(FirstGround()->name, themes[1]->groundMaterial->name);
    EXPECT_EQ(RenderSettings::fogColor, themes[1]->fogColor);
    RenderSettings::Reset();
}

}  // namespace
}  // namespace tt::scenarios
