// N agents cross a 40 x 40 arena from its west half to one common point on the east side.
// Goal: the time per agent and frame at N = 2,000 stays within 2x of that at N = 250.
//   per_agent: seconds of one frame (navigation update included) divided by N.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace {

using namespace tt;

constexpr float kDt = 1.f / 60.f;
constexpr int kFrames = 300;  // five seconds: set off, cross, crowd round the point

void BM_CrowdToCommonPoint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto avoidance = static_cast<ObstacleAvoidanceType>(state.range(1));
    Engine engine;
    auto nav = NavSystem::Install(engine);
    NavMeshBuildSettings settings;
    settings.agentRadius = 0.2f;
    nav->SetBuildSettings(settings);
    nav->AddPolygon({{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}});
    if (!nav->Bake()) {
        state.SkipWithError("bake failed");
        return;
    }
    NavMesh::SetPathfindingIterationsPerFrame(500);
    // A grid over x in [1, 19], z in [1, 39], as fine as N needs.
    const float spacing = std::sqrt(18.f * 38.f / static_cast<float>(n));
    const int perRow = static_cast<int>(38.f / spacing) + 1;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("soldier");
        go->transform()->SetPosition({1.f + spacing * static_cast<float>(i / perRow), 0,
                                      1.f + spacing * static_cast<float>(i % perRow)});
        NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
        a->radius = 0.2f;
        a->speed = 7.f;
        a->acceleration = 20.f;
        a->stoppingDistance = 1.5f;
        a->obstacleAvoidanceType = avoidance;
        agents.push_back(a);
    }
    for (NavMeshAgent* a : agents) a->SetDestination({38, 0, 20});
    double navMs = 0;
    for (auto _ : state) {
        engine.Frame(kDt);
        navMs += nav->stats().updateMs;
    }
    int onMesh = 0;
    double travelled = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        onMesh += agents[i]->isOnNavMesh() ? 1 : 0;
        travelled += agents[i]->transform()->position().x - (1.f + spacing * static_cast<float>(i / perRow));
    }
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["nav_ms"] = navMs / static_cast<double>(state.iterations());
    state.counters["on_mesh"] = onMesh;
    state.counters["mean_dx"] = travelled / n;  // how far east the crowd got
}

BENCHMARK(BM_CrowdToCommonPoint)
    ->ArgNames({"agents", "avoidance"})
    ->ArgsProduct({{250, 1000, 2000},
                   {static_cast<int>(ObstacleAvoidanceType::None),
                    static_cast<int>(ObstacleAvoidanceType::High)}})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
