/*
 * Sets up a physics-only engine in which tests build trains, soldiers, ground tiles and game data
 * by code and step the frames themselves. The game manager and the data sit on inactive objects
 * and are reached through static shared handles, which the destructor clears for the next test.
 * Live cars and tiles are created inactive, given their fields and only then activated, so their
 * components start with final values. The layer numbers tie the parts together: builders put
 * objects on them, and trains and gates search by masks made from them.
 */
#pragma once
// A small world for level-element tests: an engine with physics, a game manager and a train
// whose cars hold ten soldiers each, stacked on the car's origin.

#include <gtest/gtest.h>

#include <vector>

#include "game/crowd/Follower.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/root/GameSystems.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradeData.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game::testing {

inline constexpr int kTrainLayer = 8;
inline constexpr int kStickmanLayer = 9;
inline constexpr int kGateLayer = 10;
inline constexpr int kTileLayer = 11;
// A fixed step, so a given number of frames covers the same game time in each run.
inline constexpr float kDt = 1.f / 60.f;

// Meant to exist one at a time: a second world would overwrite the shared handles of the first,
// and whichever went first would clear them for both. Build the train or gates, then step with
// Frames or Seconds.
class ElementsWorld {
    static SystemsOptions PhysicsOnly() {
        SystemsOptions o = SystemsOptions::None();
        o.physics = true;
        return o;
    }

public:
    ElementsWorld() {
        // A fixed seed gives each test the same sequence of random numbers.
        Random::InitState(7);
        Time::Reset();
        // Managers on inactive objects: their fields and the shared handle, no level start.
        GameObject* managers = GameObject::Create("Managers");
        managers->SetActive(false);
        gm = managers->AddComponent<GameManager>();
        GameManager::sharedInstance = gm;
        gm->gameState = GameState::InGame;
    }

    // The handles are static and outlive the world. This body runs before the members are
    // destroyed, so they are cleared while the engine still exists.
    ~ElementsWorld() {
        GameManager::sharedInstance.Reset();
        GameData::sharedInstance.Reset();
        UpgradeData::sharedInstance.Reset();
        PlayerControllerTrain::sharedInstance.Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Adding 0.5 rounds to the nearest frame: 0.6 seconds gives 36, where a quotient just under 36
    // would otherwise be cut to 35.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    /// GameData and UpgradeData stand-ins with a group and a level number.
    GameData* Data(PlayerABGroup group, int fakeLevel = 1, int minLevelToShowUpgrades = 5) {
        // Gates take their value from the group as they start, so call this before activating one.
        GameObject* go = GameObject::Create("Data");
        go->SetActive(false);
        GameData* data = go->AddComponent<GameData>();
        data->myGroup = group;
        data->playerDataInstance.fakeLevelNumber = fakeLevel;
        GameData::sharedInstance = data;
        UpgradeData* upgrades = go->AddComponent<UpgradeData>();
        upgrades->minLevelToShowUpgrades = minLevelToShowUpgrades;
        UpgradeData::sharedInstance = upgrades;
        return data;
    }

    GameObject* SoldierTemplate() {
        // Built once per world; later calls return the same template.
        if (soldier) return soldier;
        soldier = engine.CreateTemplate("Soldier");
        soldier->SetTag("Stickman");
        soldier->layer = kStickmanLayer;
        soldier->AddComponent<SphereCollider>()->SetRadius(0.15f);
        soldier->GetComponent<SphereCollider>()->SetTrigger(true);
        soldier->AddComponent<Stickman>();
        return soldier;
    }

    /// A car object: a troops holder of `capacity` places and a box collider on the train layer.
    GameObject* Car(const char* name, int capacity, bool isTemplate) {
        GameObject* go = isTemplate ? engine.CreateTemplate(name) : GameObject::Create(name);
        // A live car stays off until Train has filled in the rest of its fields and activates it.
        if (!isTemplate) go->SetActive(false);
        go->layer = kTrainLayer;
        go->AddComponent<BoxCollider>()->SetSize(Vec3(1.2f, 0.5f, 1.2f));
        GameObject* troops = GameObject::Create("Troops", go->transform());
        auto* holder = go->AddComponent<TroopsHolder>();
        holder->capacity = capacity;
        holder->noiseRange = 1;
        holder->troopsParent = troops->transform();
        return go;
    }

    /// The train at `position` with `soldiers` troops (head first, then tail cars of ten).
    PlayerControllerTrain* Train(int soldiers, Vec3 position = Vec3(0)) {
        GameObject* tailTemplate = Car("Car", 10, true);
        tailTemplate->AddComponent<Follower>()->myTroopsHolder = tailTemplate->GetComponent<TroopsHolder>();
        GameObject* head = Car("Head", 10, false);
        head->transform()->SetPosition(position);
        auto* holder = head->GetComponent<TroopsHolder>();
        holder->isHead = true;
        auto* train = head->AddComponent<PlayerControllerTrain>();
        train->myTroopsHolder = holder;
        train->stickmanPrefab = SoldierTemplate();
        train->tailPrefab = tailTemplate;
        train->moveLayerMask = LayerMask::Of(kTileLayer) | LayerMask::Of(kTrainLayer);
        train->multipliersLayermask = LayerMask::Of(kGateLayer);
        // Activation comes after the holder, prefabs and masks are set. The count is then zeroed
        // so that AddByValue brings it to exactly `soldiers`.
        head->SetActive(true);
        train->currentArmyCount = 0;
        train->AddByValue(soldiers, 1);
        // One frame for each full ten soldiers plus two, to let the cars fill: 25 soldiers get 4
        // frames.
        Frames(soldiers / 10 + 2);
        return train;
    }

    /// Every soldier of the train, head car first, each car in child order.
    static std::vector<Stickman*> Soldiers(PlayerControllerTrain& train) {
        // Cars without a holder or troops parent are skipped, and so are soldiers already dead but
        // still parented to a car.
        std::vector<Stickman*> out;
        auto add = [&](TroopsHolder* h) {
            if (!h || !h->troopsParent) return;
            for (Transform* c : h->troopsParent->children())
                if (auto* s = c->gameObject()->GetComponent<Stickman>(); s && !s->isDead) out.push_back(s);
        };
        add(train.myTroopsHolder.get());
        for (auto& f : train.tail)
            if (f) add(f->myTroopsHolder.get());
        return out;
    }

    /// A ground tile (tagged "Tile") centred at `position`.
    TileController* Tile(Vec3 position, bool isPlacement = false) {
        GameObject* go = GameObject::Create("Tile");
        go->SetActive(false);
        go->SetTag("Tile");
        go->layer = kTileLayer;
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(1.5f, 0.2f, 1.5f));
        auto* tile = go->AddComponent<TileController>();
        tile->myCollider = box;
        tile->isCanBePlacement = isPlacement;
        go->SetActive(true);
        return tile;
    }

    // Declared first, so the engine is there before the other members and the constructor body
    // need it, and goes last.
    GameSystems systems{PhysicsOnly()};
    Engine& engine = systems.engine;
    GameManager* gm = nullptr;
    GameObject* soldier = nullptr;
};

}  // namespace tt::game::testing
