// Frame cost over many components, and spawning/destroying soldier-like hierarchies.

#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"

using namespace tt;

namespace {

class Spinner : public Component {
    TT_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += 1.f; }
};

class Tagged : public Component {
    TT_COMPONENT(Tagged)
public:
    Ref<Transform> target;
    void Visit(FieldVisitor& v) override { v("target", target); }
};

void BM_FrameOverComponents(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("u")->AddComponent<Spinner>();
    engine.Frame(1.f / 60);
    for (auto _ : state) engine.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateDestroySoldiers(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    GameObject* templ = engine.CreateTemplate("soldier");
    for (int i = 0; i < 12; ++i) engine.CreateTemplate("bone", templ->transform());
    templ->AddComponent<Spinner>();
    templ->AddComponent<Spinner>();
    templ->AddComponent<Tagged>()->target = templ->transform()->GetChild(3);
    templ->AddComponent<Tagged>()->target = templ->transform()->GetChild(7);
    std::vector<GameObject*> made;
    made.reserve(static_cast<size_t>(n));
    auto cycle = [&] {
        made.clear();
        for (int i = 0; i < n; ++i) made.push_back(Instantiate(*templ, Vec3(0), math::Identity()));
        for (GameObject* g : made) Destroy(g);
        engine.Frame(1.f / 60);
    };
    // Steady state: the pools and lists have grown once, as they have a few levels into a run.
    cycle();
    for (auto _ : state) cycle();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_soldier"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateDestroySoldiers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
