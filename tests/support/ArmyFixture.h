#pragma once
// A small world for army tests and benchmarks: the army's systems (physics, routines, input), a game
// manager, a grid of tiles, and a train whose head and tail cars carry soldiers on fixed spots.
// Everything is built from primitive components; tiles sit on a 1.5-unit grid at y = 0.
//
//   ArmyWorld w;                       // the world, no tiles yet
//   w.Strip(0, 4);                     // tiles T0..T4 along +x at z = 0
//   w.Build();                         // train on tile (0, 0); its Start finds the start tile
//   w.Begin();                         // first frame (the manager builds the army), then InGame

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/crowd/Follower.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/crowd/TroopsHolder.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/flow/GameManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/GameLayers.h"
#include "game/units/SoldierRig.h"
#include "game/units/Stickman.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game::testing {

inline constexpr float kPitch = 1.5f;

struct ArmyOptions {
    int headCapacity = 4;
    int carCapacity = 4;
    int initialTroops = 1;
    /// Soldiers carry a trigger collider tagged "Stickman" (gates, obstacles, enemies see them).
    bool soldierCollider = true;
    /// Soldiers carry the bone rig and the body animator.
    bool soldierAnimator = true;
    uint64_t seed = 1;
    /// The navigation system as well (soldiers that leave their cars walk on the nav mesh).
    bool nav = false;
};

struct ArmyLayerSet {
    int tile = -1, car = -1, troop = -1, gate = -1, wall = -1;
};

class ArmyWorld {
public:
    explicit ArmyWorld(ArmyOptions o = {}) : options(o) {
        Random::InitState(o.seed);
        Input::Reset();
        // The world's own layers, numbered after the one the game's wall pieces keep.
        Layers::ResetToDefaults();
        Layers::SetName(GameLayers::kDestructableWall, GameLayers::kDestructableWallName);
        layers.tile = Layers::Define("Tile");
        layers.car = Layers::Define("Follower");
        layers.troop = Layers::Define("Player Stickman");
        layers.gate = Layers::Define("Multiplier");
        layers.wall = Layers::Define("Wall");
        // Soldiers touch gates, obstacles and enemies, never each other, the ground or the cars.
        Layers::IgnoreCollision(layers.troop, layers.troop);
        Layers::IgnoreCollision(layers.troop, layers.tile);
        Layers::IgnoreCollision(layers.troop, layers.car);
        Layers::IgnoreCollision(layers.car, layers.car);
        Layers::IgnoreCollision(layers.car, layers.tile);
        Layers::IgnoreCollision(layers.tile, layers.tile);
        GameObject* gmObject = GameObject::Create("GameManager");
        gm = gmObject->AddComponent<GameManager>();
        soldierTemplate = MakeSoldierTemplate();
        carTemplate = MakeCarTemplate();
    }
    ~ArmyWorld() { Layers::ResetToDefaults(); }
    ArmyWorld(const ArmyWorld&) = delete;
    ArmyWorld& operator=(const ArmyWorld&) = delete;

    static SystemsOptions Systems(const ArmyOptions& o) {
        SystemsOptions s = SystemsOptions::Army();
        s.nav = o.nav;
        return s;
    }

    static Vec3 At(int x, int z) {
        return Vec3(static_cast<float>(x) * kPitch, 0, static_cast<float>(z) * kPitch);
    }

    /// A ground tile at grid cell (x, z); replaces nothing, so place each cell once.
    TileController* Tile(int x, int z) {
        GameObject* go = GameObject::Create("T" + std::to_string(x) + "_" + std::to_string(z));
        go->SetTag("Tile");
        go->layer = layers.tile;
        go->transform()->SetPosition(At(x, z));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(kPitch, 0.2f, kPitch));
        auto* tile = go->AddComponent<TileController>();
        tile->myCollider = box;
        tile->wallLayer = LayerMask::Of(layers.wall);
        tiles[{x, z}] = go;
        return tile;
    }
    /// Tiles from x0 to x1 (inclusive) at z.
    void Strip(int x0, int x1, int z = 0) {
        for (int x = x0; x <= x1; ++x) Tile(x, z);
    }
    Transform* TileAt(int x, int z) const {
        auto it = tiles.find({x, z});
        return it == tiles.end() ? nullptr : it->second->transform();
    }
    /// "x_z" of the tile a transform stands for, or "-" for none.
    std::string NameOf(const Ref<Transform>& t) const {
        if (!t) return "-";
        const std::string& n = t->gameObject()->name;
        return n.size() > 1 ? n.substr(1) : n;
    }

    /// The train (head car) standing on cell (x, z).
    PlayerControllerTrain* Build(int x = 0, int z = 0) {
        GameObject* head = GameObject::Create("Train");
        head->transform()->SetPosition(At(x, z));
        headHolder = AddHolder(head, options.headCapacity, true);
        GameObject* panel = GameObject::Create("Count", head->transform());
        panel->transform()->SetLocalPosition(Vec3(0, 1.5f, 0));
        countText = panel->AddComponent<TextMesh>();
        GameObject* fx = GameObject::Create("EndMove", head->transform());
        endMovePS = fx->AddComponent<ParticleSystem>();
        endMovePS->playOnAwake = false;
        train = head->AddComponent<PlayerControllerTrain>();
        train->tailPrefab = carTemplate;
        train->stickmanPrefab = soldierTemplate;
        train->myTroopsHolder = headHolder;
        train->moveLayerMask = LayerMask::Of(layers.tile) | LayerMask::Of(layers.car);
        train->multipliersLayermask = LayerMask::Of(layers.gate);
        train->destructableWallLayerMask = LayerMask::Of(GameLayers::kDestructableWall);
        train->wallLayermask = LayerMask::Of(layers.wall);
        train->troopsCountCanvas = panel->transform();
        train->troopsCountText = countText;
        train->endMovePS = endMovePS;
        train->initialTroopsCount = options.initialTroops;
        train->currentArmyCount = 0;
        return train;
    }

    /// The first frame: starts run (the manager builds the army), then play begins.
    void Begin() {
        Frame();
        gm->gameState = GameState::InGame;
    }

    void Frame(float dt = 1.f / 60) { engine.Frame(dt); }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    /// Frames until `done` holds (true) or `maxFrames` ran out (false).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    /// Frames until the train is idle with nothing queued.
    bool Settle(int maxFrames = 600) {
        return RunUntil([this] { return !train->isMoving && train->moveCach.empty(); }, maxFrames);
    }

    Follower* Car(size_t i) const { return i < train->tail.size() ? train->tail[i].get() : nullptr; }
    TroopsHolder* CarHolder(size_t i) const {
        Follower* f = Car(i);
        return f ? f->myTroopsHolder.get() : nullptr;
    }
    /// Live soldiers of a holder's troop node, in child order.
    static std::vector<Stickman*> Troops(const TroopsHolder* h) {
        std::vector<Stickman*> out;
        if (!h || !h->troopsParent) return out;
        for (Transform* c : h->troopsParent->children())
            if (!c->gameObject()->isDestroyed())
                if (auto* s = c->gameObject()->GetComponent<Stickman>()) out.push_back(s);
        return out;
    }

    /// A gate of `type` on cell (x, z), on the gate layer.
    MultiplierTrigger* Gate(int x, int z, MultiplierType type) {
        GameObject* go = GameObject::Create("Gate");
        go->layer = layers.gate;
        go->transform()->SetPosition(At(x, z) + Vec3(0, 0.5f, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(1.2f, 1, 0.2f));
        box->SetTrigger(true);
        auto* gate = go->AddComponent<MultiplierTrigger>();
        gate->myType = type;
        return gate;
    }

    ArmyOptions options;
    GameSystems systems{Systems(options)};
    Engine& engine = systems.engine;
    PhysicsWorld& physics = *systems.physics;
    InputSystem& input = *systems.input;
    ArmyLayerSet layers;
    GameManager* gm = nullptr;
    PlayerControllerTrain* train = nullptr;
    TroopsHolder* headHolder = nullptr;
    TextMesh* countText = nullptr;
    ParticleSystem* endMovePS = nullptr;
    GameObject* soldierTemplate = nullptr;
    GameObject* carTemplate = nullptr;
    std::map<std::pair<int, int>, GameObject*> tiles;

private:
    // Spots on a square block, 0.3 apart, centred on the car.
    static TroopsHolder* AddHolder(GameObject* car, int capacity, bool isHead) {
        GameObject* spots = GameObject::Create("Spots", car->transform());
        const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(capacity)))));
        for (int i = 0; i < capacity; ++i) {
            GameObject* s = GameObject::Create("Spot" + std::to_string(i), spots->transform());
            const float off = 0.3f * static_cast<float>(side - 1) * 0.5f;
            s->transform()->SetLocalPosition(Vec3(0.3f * static_cast<float>(i % side) - off, 0,
                                                  0.3f * static_cast<float>(i / side) - off));
        }
        GameObject* troops = GameObject::Create("Troops", car->transform());
        auto* h = car->AddComponent<TroopsHolder>();
        h->capacity = capacity;
        h->noiseRange = 1;  // no reduction: tests count exact places
        h->isHead = isHead;
        h->spotsParent = spots->transform();
        h->troopsParent = troops->transform();
        if (!car->isTemplate()) h->PrepareTroopsHolder();
        return h;
    }

    GameObject* MakeCarTemplate() {
        GameObject* car = engine.CreateTemplate("Car");
        car->SetTag("Follower");
        car->layer = layers.car;
        auto* box = car->AddComponent<BoxCollider>();
        // Solid, not a trigger: the probe finds it either way, and hundreds of cars stacked on one
        // tile would otherwise all be paired against each other by the trigger search.
        box->SetSize(Vec3(1.2f, 0.4f, 1.2f));
        TroopsHolder* h = AddHolder(car, options.carCapacity, false);
        auto* f = car->AddComponent<Follower>();
        f->myTroopsHolder = h;
        return car;
    }

    GameObject* MakeSoldierTemplate() {
        GameObject* s = engine.CreateTemplate("Stickman");
        s->SetTag("Stickman");
        s->layer = layers.troop;
        s->transform()->SetLocalScale(Vec3(0.5f));
        auto* man = s->AddComponent<Stickman>();
        if (options.soldierCollider) {
            auto* c = s->AddComponent<SphereCollider>();
            c->SetRadius(0.2f);
            c->SetCenter(Vec3(0, 0.5f, 0));
            c->SetTrigger(true);
        }
        if (options.soldierAnimator) {
            soldier::BuildRig(s->transform());
            auto* anim = s->AddComponent<Animator>();
            anim->controller = soldier::BodyController();
            man->myAnimator = anim;
        }
        GameObject* crown = GameObject::Create("Crown", s->transform());
        crown->SetActive(false);
        man->myCrown = crown;
        GameObject* plus = GameObject::Create("Plus1", s->transform());
        plus->SetActive(false);
        man->plus1Effect = plus;
        return s;
    }
};

}  // namespace tt::game::testing
