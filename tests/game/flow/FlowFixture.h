#pragma once
// A boot world for flow tests: an engine, a fresh data folder, preferences and SDK stand-ins,
// and the persistent boot object with GameData and a LevelManager of a given catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/flow/GameData.h"
#include "game/flow/LevelManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempFolder.h"

namespace tt::game::testing {

inline std::filesystem::path FreshDir(const std::string& tag) {
    return test::FreshDir("tt-flow", tag);
}

inline LevelManager::LevelList Levels(const std::string& prefix, int n) {
    LevelManager::LevelList out;
    for (int i = 1; i <= n; ++i) {
        auto s = std::make_shared<LevelSOS>();
        s->name = s->sceneName = prefix + std::to_string(i);
        out.push_back(s);
    }
    return out;
}

class FlowWorld {
public:
    explicit FlowWorld(const std::string& tag = "w") : dir(FreshDir(tag)), sdk(dir) {
        Random::InitState(1);
        ResetServices();
    }
    ~FlowWorld() {
        Services().prefs.reset();
        Services().folder.reset();
    }
    /// Re-reads the preference file, as a new app start does.
    void ResetServices() {
        Services().folder = storage::PersistentFolder(dir);
        Services().prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(dir));
    }
    /// The persistent boot object with a catalogue; GameData's Start runs on the next frame.
    GameData* Boot(int normal, int boss, int bonus) {
        GameObject* go = GameObject::Create("GameData");
        auto* lm = go->AddComponent<LevelManager>();
        lm->levels = Levels("Level", normal);
        lm->bossLevels = Levels("Boss", boss);
        lm->bonusLevels = Levels("Bonus", bonus);
        return go->AddComponent<GameData>();
    }
    std::filesystem::path SavePath() const { return dir / "player.xr"; }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    std::filesystem::path dir;
    GameSystems systems{SystemsOptions::None()};
    Engine& engine = systems.engine;
    services::StandInServices sdk;
};

}  // namespace tt::game::testing
