// BM_ShardPile: the pieces of broken crates lying on the floor under a wall, as after a crate wall
// breaks: N crates of six dynamic box shards (0.44 x 0.36 x 0.28, mass 0.2) dropped on one static
// floor box, then left to lie there. The bodies never sleep, so every step runs the whole contact
// solve. One iteration is one physics step with its event search; the pile settles before timing.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

struct Pile {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    PhysicsWorld* world = nullptr;

    explicit Pile(int crates) {
        Layers::ResetToDefaults();
        world = &PhysicsWorld::Install(*engine);
        GameObject* floor = GameObject::Create("floor");
        floor->transform()->SetPosition({0, -0.1f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({4.5f, 0.2f, 4.5f});
        for (int c = 0; c < crates; ++c) {
            const float z = (static_cast<float>(c % 3) - 1.f) * 0.45f;
            const float x = static_cast<float>(c / 3) * 1.5f - 1.5f;
            for (int i = 0; i < 6; ++i) {
                GameObject* shard = GameObject::Create("shard");
                shard->transform()->SetPosition({x - 0.47f + 0.47f * static_cast<float>(i % 3),
                                                 0.26f + 0.4f * static_cast<float>(i / 3), z});
                shard->transform()->SetEulerAngles({0, 20.f * static_cast<float>(i), 12.f});
                shard->AddComponent<BoxCollider>()->SetSize({0.44f, 0.36f, 0.28f});
                shard->AddComponent<Rigidbody>()->mass = 0.2f;
            }
        }
        for (int i = 0; i < 150; ++i) Step();
    }
    void Step() {
        world->Step(Time::fixedDeltaTime);
        world->DeliverEvents();
    }
};

void BM_ShardPile(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)));
    for (auto _ : state) pile.Step();
    const PhysicsStats& st = pile.world->stats();
    state.counters["bodies"] = st.bodies;
    state.counters["contact_pairs"] = st.contactPairs;
}
BENCHMARK(BM_ShardPile)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
