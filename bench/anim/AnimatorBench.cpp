// Animators at army scale: N clones of one soldier-like rig (eight bones, two levels deep) on one
// controller, advanced one frame per iteration. "shared" puts every clone in the same state at
// the same time (a marching army: one pose a frame); "spread" starts each at its own time of the
// loop (a fight: a pose each).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

// Built on the first call and kept in a function-local static, so later calls return the same
// controller.
std::shared_ptr<const AnimatorController> Controller() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto ctrl = std::make_shared<AnimatorController>();
        // Order matters: the pose functions address bones by index, with 0 as the hips. The paths
        // must match the names and nesting that Rig builds under its root.
        ctrl->bones = {"Hips",
                       "Hips/Spine",
                       "Hips/Spine/Head",
                       "Hips/Spine/ArmL",
                       "Hips/Spine/ArmR",
                       "Hips/Spine/ArmR/Hand",
                       "Hips/LegL",
                       "Hips/LegR"};
        // The returned pose function holds its own copy of amplitude, so it stays valid after this
        // lambda has returned.
        auto swing = [](float amplitude) {
            return [amplitude](const PoseContext& ctx, std::span<BonePose> out) {
                const float s = std::sin(6.2831853f * ctx.normalizedTime);
                // The absolute value makes the hips rise twice a loop, by 0.04 at normalizedTime
                // 0.25 and again at 0.75.
                out[0].position = ctx.rest[0].position + Vec3(0, 0.04f * std::abs(s), 0);
                // Starting from the rest pose keeps frames from accumulating. The 5 * i term gives
                // each bone a different rotation, 35 for the last one (i = 7).
                for (size_t i = 1; i < out.size(); ++i)
                    out[i].rotation = ctx.rest[i].rotation * math::Euler(amplitude * s, 0, 5.f * i);
            };
        };
        AnimatorState run;
        run.name = "Run";
        run.length = 0.5f;
        run.pose = swing(40.f);
        AnimatorState idle;
        idle.name = "Idle";
        idle.length = 2.f;
        idle.pose = swing(3.f);
        ctrl->states = {idle, run};
        ctrl->defaultState = "Idle";
        ctrl->triggers = {{"Idle", "Idle"}, {"Run", "Run"}};
        return ctrl;
    }();
    return c;
}

GameObject* Rig(Engine& engine) {
    GameObject* root = engine.CreateTemplate("Soldier");
    // Each bone also gets a "Mesh" child that the controller's bone list leaves out, so no pose
    // writes to it directly.
    auto bone = [&](const char* name, GameObject* parent, Vec3 at) {
        GameObject* b = engine.CreateTemplate(name, parent->transform());
        b->transform()->SetLocalPosition(at);
        engine.CreateTemplate("Mesh", b->transform());
        return b;
    };
    GameObject* hips = bone("Hips", root, {0, 0.45f, 0});
    GameObject* spine = bone("Spine", hips, {0, 0.02f, 0});
    bone("Head", spine, {0, 0.36f, 0});
    bone("ArmL", spine, {-0.12f, 0.32f, 0});
    // The inner call creates ArmR and returns it as the parent of Hand.
    bone("Hand", bone("ArmR", spine, {0.12f, 0.32f, 0}), {0, -0.3f, 0});
    bone("LegL", hips, {-0.07f, 0.02f, 0});
    bone("LegR", hips, {0.07f, 0.02f, 0});
    root->AddComponent<Animator>()->SetController(Controller());
    return root;
}

void BM_AnimatorFrame(benchmark::State& state, bool spread) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    GameObject* templ = Rig(engine);
    for (int i = 0; i < n; ++i) {
        // Rows of 100: clone 250 stands at x = 50, z = 2.
        GameObject* g = Instantiate(*templ, Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)),
                                    math::Identity());
        // With n = 5000, clone 1250 starts at 0.25; the offset stays below 1.
        g->GetComponent<Animator>()->Play("Run",
                                          spread ? static_cast<float>(i) / static_cast<float>(n) : 0.f);
    }
    // One frame runs untimed, so first-frame work stays out of the measurement.
    engine.Frame(1.f / 60);
    for (auto _ : state) engine.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    // Animators times iterations over elapsed time, inverted, gives time per animator per frame:
    // 5000 in 1 ms is 200 ns.
    state.counters["ns_per_animator"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_AnimatorFrame, shared, false)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnimatorFrame, spread, true)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
