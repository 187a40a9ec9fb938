// Frame cost over many components, spawning/destroying soldier-like hierarchies, and what a node costs in
// memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <vector>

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

double ResidentBytes() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a scene node costs in the engine core: a soldier-like copy (a root with two components
// and twelve bones) made n times, as resident bytes per node (its game object, its transform, a
// share of the components, their slots and lists), with the sizes of the classes behind it. Run
// first: pools keep what they have grown, so a later run would reuse an earlier one's blocks.
void BM_MemoryPerNode(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    GameObject* templ = engine.CreateTemplate("Soldier(template)");
    Transform* parent = templ->transform();
    for (int i = 0; i < 12; ++i)
        parent = engine.CreateTemplate("Bone", i % 3 == 0 ? templ->transform() : parent)->transform();
    templ->AddComponent<Spinner>();
    templ->AddComponent<Tagged>()->target = templ->transform()->GetChild(1);
    const double nodesEach = 1 + 12;
    double perNode = 0;
    for (auto _ : state) {
        std::vector<GameObject*> made;
        made.reserve(static_cast<size_t>(n));
        const double before = ResidentBytes();
        for (int i = 0; i < n; ++i) made.push_back(Instantiate(*templ, Vec3(0), math::Identity()));
        perNode = (ResidentBytes() - before) / (static_cast<double>(n) * nodesEach);
        for (GameObject* g : made) Destroy(g);
        engine.Frame(1.f / 60);
    }
    state.counters["resident_bytes_per_node"] = perNode;
    state.counters["sizeof_transform"] = sizeof(Transform);
    state.counters["sizeof_game_object"] = sizeof(GameObject);
    state.counters["sizeof_component"] = sizeof(Component);
    state.counters["sizeof_object_slot"] = sizeof(detail::ObjectSlot);
}
BENCHMARK(BM_MemoryPerNode)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
