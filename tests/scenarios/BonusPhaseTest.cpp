// The bonus phase of each cohort on a shipped level's end scenery: the survivors of a won fight
// run at the crates or up the pyramid, and the phase ends in a win that pays the gems.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/content/LevelTemplates.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/elements/BonusCratesManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace tt::scenarios {
namespace {

using game::GameManager;
using game::GameState;
using game::PlayerABGroup;

struct PhaseRun {
    GameState end = GameState::BonusCrates;
    int gemsWon = 0;
    float seconds = 0;
};

PhaseRun RunPhase(PlayerABGroup group, int soldiers, const std::string& level = "Level3") {
    ScenarioWorld w("bonus");
    GameObject* dataObject = GameObject::Create("GameData");
    DontDestroyOnLoad(dataObject);
    auto* data = dataObject->AddComponent<game::GameData>();
    data->myGroup = group;
    EXPECT_TRUE(w.engine.scenes().LoadNow(level));
    w.Frames(3);
    GameManager* gm = GameManager::sharedInstance.get();
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    gm->gameState = GameState::Fight;
    GameObject* soldier = game::LevelTemplate(game::templates::kSoldier);
    for (int i = 0; i < soldiers; ++i) {
        const Vec3 start = game::BonusCratesManager::sharedInstance->GetStartPoint()->position();
        const Vec3 at = start + Vec3(0.4f * static_cast<float>(i % 5) - 0.8f, 0, -1.5f - 0.4f * (i / 5));
        Instantiate(*soldier, at, Quat(1, 0, 0, 0), gm->playerTroopsParent.get());
    }
    train->currentArmyCount = soldiers;
    w.Frames(1);
    gm->StartBreakingBonusCrates();
    PhaseRun run;
    int frames = 0;
    for (; frames < 60 * 40 && gm->gameState == GameState::BonusCrates; ++frames) w.Frames(1);
    run.end = gm->gameState;
    run.gemsWon = gm->GetGemsWon();
    run.seconds = static_cast<float>(frames) / 60.f;
    std::printf("group %d soldiers %d: state %d gems %d after %.2f s, children %d count %d\n",
                static_cast<int>(group), soldiers, static_cast<int>(run.end), run.gemsWon, run.seconds,
                gm->playerTroopsParent ? gm->playerTroopsParent->childCount() : -1, train->currentArmyCount);
    if (gm->playerTroopsParent)
        for (Transform* t : gm->playerTroopsParent->children())
            if (false)
                std::printf("  left at %.2f %.2f %.2f\n", t->position().x, t->position().y,
                            t->position().z - gm->finalFightPosition.z);
    return run;
}

TEST(BonusPhase, Explore) {
    for (PlayerABGroup g :
         {PlayerABGroup::Control, PlayerABGroup::ab_end_jump, PlayerABGroup::BreakableCrates})
        for (int n : {5, 20, 60}) RunPhase(g, n);
}

}  // namespace
}  // namespace tt::scenarios
