// BM_CrowdThroughGates: N soldiers (capsule triggers, no bodies) walk as a crowd along a track of 200 static
// box triggers; every soldier makes one overlap-sphere query per frame. One iteration is one engine frame
// holding one physics step. The goal: the time per soldier at 4,000 is at most 1.5 times the time per soldier
// at 500, i.e. nothing grows with the square of the crowd.
//
// The crowd keeps one density (one soldier per 2 square units) and walks round the track, so each
// soldier meets the same number of neighbours and gates whatever N is.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

constexpr float kTrackWidth = 40.f;
constexpr float kTrackLength = 200.f;
constexpr float kSpeed = 3.f;  // units per second

int gQueryHits = 0;

// One soldier: walks forward (as its tween would), queries around itself in Update.
class Walker : public Component {
    TT_COMPONENT(Walker)
public:
    LayerMask mask;
    float sway = 0;
    void Update() override {
        static std::vector<Collider*> found;
        gQueryHits += PhysicsWorld::Current()->OverlapSphere(transform()->position(), 0.6f, found, mask);
    }
    void Move(float dt) {
        Vec3 p = transform()->position();
        p.z += kSpeed * dt;
        p.x += std::sin(p.z + sway) * 0.02f;
        if (p.z > kTrackLength) p.z -= kTrackLength;
        transform()->SetPosition(p);
    }
};

struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<Walker*> walkers;

    explicit Scene(int n) {
        Layers::ResetToDefaults();
        int soldiers = Layers::Define("Soldier"), gates = Layers::Define("Gate");
        Layers::IgnoreCollision(soldiers, soldiers);
        Layers::IgnoreCollision(gates, gates);
        PhysicsWorld::Install(*engine);
        Random::InitState(7);
        // 200 gates: 10 across, 20 along the track.
        for (int row = 0; row < 20; ++row)
            for (int col = 0; col < 10; ++col) {
                GameObject* g = GameObject::Create("gate");
                g->layer = gates;
                g->transform()->SetPosition({col * 4.f + 2.f, 0.5f, row * 10.f + 5.f});
                auto* box = g->AddComponent<BoxCollider>();
                box->SetSize({1.5f, 2, 0.5f});
                box->SetTrigger(true);
            }
        const float depth = 2.f * static_cast<float>(n) / kTrackWidth;
        for (int i = 0; i < n; ++i) {
            GameObject* s = GameObject::Create("soldier");
            s->layer = soldiers;
            float z = std::fmod(Random::Range(0.f, depth), kTrackLength);
            s->transform()->SetPosition({Random::Range(0.f, kTrackWidth), 0.5f, z});
            auto* cap = s->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.25f);
            cap->SetHeight(1.f);
            cap->SetTrigger(true);
            auto* w = s->AddComponent<Walker>();
            w->mask = LayerMask::Of(soldiers) | LayerMask::Of(gates);
            w->sway = Random::Range(0.f, 6.f);
            walkers.push_back(w);
        }
        // The walkers move in the tween phase, after every Update's query.
        engine->AddHook(FramePhase::Tweens, [this] {
            for (Walker* w : walkers) w->Move(Time::deltaTime);
        });
        for (int i = 0; i < 5; ++i) engine->Frame(Time::fixedDeltaTime);
    }
};

void BM_CrowdThroughGates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    gQueryHits = 0;
    for (auto _ : state) scene.engine->Frame(Time::fixedDeltaTime);
    const PhysicsStats& st = PhysicsWorld::Current()->stats();
    state.counters["per_soldier"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["trigger_pairs"] = st.triggerPairs;
    state.counters["hits_per_query"] =
        static_cast<double>(gQueryHits) / (static_cast<double>(state.iterations()) * n);
    state.counters["step_ms"] = st.stepMs;
}
BENCHMARK(BM_CrowdThroughGates)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// N soldier capsule triggers stacked on one 1.5 x 1.5 tile inside one grid cell, on a layer that
// ignores itself, as when new troop cars are stacked on the tile the train stands on; a few gate
// triggers stand on and around the tile. The soldiers bob a little every frame so their poses are
// synced. Soldier pairs can never touch, so the step must cost the soldier-gate pairs only: the
// time per soldier at 4,000 is at most 1.5 times the time at 500.
// BM_StackedSoldiersRide: the same stack carried to and fro across cells at train speed, so the
// whole stack leaves one cell for the next every few frames.
struct StackScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<Transform*> soldiers;
    float clock = 0;
    float offset = 0;  // of the tile along x

    StackScene(int n, bool ride) {
        Layers::ResetToDefaults();
        int soldierLayer = Layers::Define("Soldier"), gateLayer = Layers::Define("Gate");
        Layers::IgnoreCollision(soldierLayer, soldierLayer);
        Layers::IgnoreCollision(gateLayer, gateLayer);
        PhysicsWorld::Install(*engine);
        Random::InitState(11);
        // The tile spans x, z in [0.25, 1.75], inside the cell [0, 2) of the default grid; one gate
        // stands on it, one above it in the same cell, two on the next tiles.
        const Vec3 gatePositions[] = {{1, 1, 1}, {1, 5, 1}, {1, 1, 4}, {4, 1, 1}};
        for (Vec3 p : gatePositions) {
            GameObject* g = GameObject::Create("gate");
            g->layer = gateLayer;
            g->transform()->SetPosition(p);
            auto* box = g->AddComponent<BoxCollider>();
            box->SetSize({1.5f, 2, 1.5f});
            box->SetTrigger(true);
        }
        for (int i = 0; i < n; ++i) {
            GameObject* s = GameObject::Create("soldier");
            s->layer = soldierLayer;
            s->transform()->SetPosition(
                {Random::Range(0.5f, 1.5f), Random::Range(0.5f, 2.5f), Random::Range(0.5f, 1.5f)});
            auto* cap = s->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.25f);
            cap->SetHeight(1.f);
            cap->SetTrigger(true);
            soldiers.push_back(s->transform());
        }
        engine->AddHook(FramePhase::Tweens, [this, ride] {
            clock += Time::deltaTime;
            const float dy = std::sin(clock * 4.f) * 0.002f;
            // To and fro over 6 units: three cell borders each way.
            const float to = ride ? 6.f - std::fabs(std::fmod(clock * kSpeed, 12.f) - 6.f) : 0.f;
            const Vec3 d(to - offset, dy, 0);
            offset = to;
            for (Transform* t : soldiers) t->SetPosition(t->position() + d);
        });
        for (int i = 0; i < 5; ++i) engine->Frame(Time::fixedDeltaTime);
    }
};

void RunStack(benchmark::State& state, bool ride) {
    const int n = static_cast<int>(state.range(0));
    StackScene scene(n, ride);
    for (auto _ : state) scene.engine->Frame(Time::fixedDeltaTime);
    const PhysicsStats& st = PhysicsWorld::Current()->stats();
    state.counters["per_soldier"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["trigger_pairs"] = st.triggerPairs;
    state.counters["step_ms"] = st.stepMs;
}
void BM_StackedSoldiersOnOneTile(benchmark::State& state) {
    RunStack(state, false);
}
void BM_StackedSoldiersRide(benchmark::State& state) {
    RunStack(state, true);
}
BENCHMARK(BM_StackedSoldiersOnOneTile)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackedSoldiersRide)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
