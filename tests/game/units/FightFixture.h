#pragma once
// A fight world: the game as the program runs it, with a short level text (start, one tile, the
// final gate) whose army sizes a test chooses, loaded and started, ready for the fight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameManager.h"
#include "game/shared/Services.h"
#include "game/units/BossManager.h"
#include "game/units/Stickman.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/storage/PreferenceStore.h"
#include "scenarios/ScenarioWorld.h"

namespace tt::game::testing {

struct FightLevel {
    int troops = 10;
    int enemies = 5;
    bool boss = false;
    int columns = 10;
    /// The map's rows; the final gate must stay reachable.
    std::string map = "F\n.\nS\n";
    /// Extra top-level lines, e.g. a [legend].
    std::string extra;
    /// Further lines of the [enemyarmy] table.
    std::string army;
    /// Lines of the [boss] table.
    std::string bossTable;
    int attempt = 1;
};

class FightWorld {
public:
    explicit FightWorld(const FightLevel& level, uint64_t seed = 1) : world("fight", seed) {
        (void)Services().prefs->SetInt("LevelAttempts", level.attempt);
        const std::string text = std::string("name = \"Fight\"\ntype = \"") +
                                 (level.boss ? "BOSS" : "NORMAL") + "\"\nmap = \"\"\"\n" + level.map +
                                 "\"\"\"\n" + level.extra +
                                 "\n[train]\ninitialTroopsCount = " + std::to_string(level.troops) +
                                 "\n[enemyarmy]\ntroops = " + std::to_string(level.enemies) +
                                 "\ncolumns = " + std::to_string(level.columns) + "\n" + level.army +
                                 "\n[boss]\n" + level.bossTable + "\n";
        LevelRead read = ReadLevelText(text, "Fight");
        EXPECT_TRUE(read.ok()) << read.Format("Fight.toml");
        desc = read.desc;
        world.engine.scenes().RegisterScene("Fight", [this] { BuildLevel(desc); });
        EXPECT_TRUE(world.engine.scenes().LoadNow("Fight"));
        world.Frames(40);  // the army is generated and has popped in
        gm()->Startgame();
    }

    GameManager* gm() const { return GameManager::sharedInstance.get(); }
    PlayerControllerTrain* train() const { return PlayerControllerTrain::sharedInstance.get(); }
    BossManager* boss() const { return BossManager::sharedInstance.get(); }
    Transform* playerNode() const { return gm()->playerTroopsParent.get(); }
    Transform* enemyNode() const { return boss()->bossTroopsParent.get(); }

    static std::vector<Stickman*> Units(const Transform* node) {
        std::vector<Stickman*> out;
        for (Transform* c : node->children())
            if (auto* s = c->gameObject()->GetComponent<Stickman>(); s && !s->isDead) out.push_back(s);
        return out;
    }
    static int Fakes(const std::vector<Stickman*>& units) {
        int n = 0;
        for (const Stickman* s : units) n += s->GetFakeTroop() ? 1 : 0;
        return n;
    }
    /// Frames until `done` or `maxFrames`; true when done.
    template <class F>
    bool RunUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Frames(1);
        }
        return done();
    }

    scenarios::ScenarioWorld world;
    LevelDesc desc;
};

}  // namespace tt::game::testing
