// The crowd workload: N soldiers (capsule triggers, radius 0.25, height 1.5) and 200 x N / 1,000
// static box triggers (1.5 x 1 x 1.5) at random on a square of side 40 x sqrt(N / 1,000), so the
// density is the same at every N; every pair may touch. Each fixed step every soldier moves
// 2 x dt along z (wrapping at the edge) and asks for what a sphere of radius 0.5 at its new place
// touches, triggers included; trigger enters and exits are delivered. One iteration is one frame
// holding one fixed step; per_soldier is the time of that frame divided by N.
//
// BM_CrowdMoveThenQueryEach: each soldier moves and queries in its own FixedUpdate, one after the
//   other, as game code does. A query after a move must not cost the size of the world.
// BM_CrowdAllMovesThenQueries: every soldier moves in its FixedUpdate, then all query.
// BM_CrowdPlainGrid: the same moves and queries on a plain uniform grid of positions, the
//   reference for what the queries alone can cost (no events, no engine).
// hits_per_query agrees between the three: the same scene answers the same way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

constexpr float kSoldierRadius = 0.25f;
constexpr float kSoldierHeight = 1.5f;
constexpr Vec3 kBoxSize{1.5f, 1.f, 1.5f};
constexpr float kQueryRadius = 0.5f;
constexpr float kSpeed = 2.f;

struct Layout {
    float side = 0;
    std::vector<Vec3> soldiers;  // capsule centres
    std::vector<Vec3> boxes;     // box centres
};

Layout MakeLayout(int n) {
    Layout l;
    l.side = 40.f * std::sqrt(static_cast<float>(n) / 1000.f);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> along(0.f, l.side);
    for (int i = 0; i < n; ++i) l.soldiers.push_back({along(rng), kSoldierHeight * 0.5f, along(rng)});
    for (int i = 0; i < 200 * n / 1000; ++i) l.boxes.push_back({along(rng), kBoxSize.y * 0.5f, along(rng)});
    return l;
}

Vec3 Step(Vec3 p, float dt, float side) {
    p.z += kSpeed * dt;
    if (p.z >= side) p.z -= side;
    return p;
}

struct Totals {
    long long hits = 0;
    long long queries = 0;
    long long enters = 0;
    long long exits = 0;
};
Totals gTotals;

class CrowdSoldier : public Component {
    TT_COMPONENT(CrowdSoldier)
public:
    float side = 0;
    bool queryAfterMove = true;
    void FixedUpdate() override {
        transform()->SetPosition(Step(transform()->position(), Time::fixedDeltaTime, side));
        if (queryAfterMove) Query();
    }
    void Query() {
        static std::vector<Collider*> found;
        gTotals.hits += PhysicsWorld::Current()->OverlapSphere(
            transform()->position(), kQueryRadius, found, LayerMask::All(), QueryTriggerInteraction::Collide);
        ++gTotals.queries;
    }
    void OnTriggerEnter(Collider&) override { ++gTotals.enters; }
    void OnTriggerExit(Collider&) override { ++gTotals.exits; }
};

struct CrowdScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<CrowdSoldier*> soldiers;

    CrowdScene(const Layout& layout, bool queryAfterMove) {
        Layers::ResetToDefaults();
        PhysicsWorld::Install(*engine);
        for (Vec3 p : layout.boxes) {
            GameObject* g = GameObject::Create("box");
            g->transform()->SetPosition(p);
            auto* box = g->AddComponent<BoxCollider>();
            box->SetSize(kBoxSize);
            box->SetTrigger(true);
        }
        for (Vec3 p : layout.soldiers) {
            GameObject* s = GameObject::Create("soldier");
            s->transform()->SetPosition(p);
            auto* cap = s->AddComponent<CapsuleCollider>();
            cap->SetRadius(kSoldierRadius);
            cap->SetHeight(kSoldierHeight);
            cap->SetTrigger(true);
            auto* soldier = s->AddComponent<CrowdSoldier>();
            soldier->side = layout.side;
            soldier->queryAfterMove = queryAfterMove;
            soldiers.push_back(soldier);
        }
        if (!queryAfterMove)
            engine->AddHook(FramePhase::FixedRoutines, [this] {
                for (CrowdSoldier* s : soldiers) s->Query();
            });
        engine->Frame(Time::fixedDeltaTime);
    }
};

void Report(benchmark::State& state, int n) {
    state.counters["per_soldier"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits_per_query"] =
        gTotals.queries ? static_cast<double>(gTotals.hits) / static_cast<double>(gTotals.queries) : 0;
}

void RunCrowd(benchmark::State& state, bool queryAfterMove) {
    const int n = static_cast<int>(state.range(0));
    CrowdScene scene(MakeLayout(n), queryAfterMove);
    gTotals = {};
    for (auto _ : state) scene.engine->Frame(Time::fixedDeltaTime);
    Report(state, n);
    const double frames = static_cast<double>(state.iterations());
    state.counters["enters_per_frame"] = static_cast<double>(gTotals.enters) / frames;
    state.counters["exits_per_frame"] = static_cast<double>(gTotals.exits) / frames;
}

void BM_CrowdMoveThenQueryEach(benchmark::State& state) {
    RunCrowd(state, true);
}
void BM_CrowdAllMovesThenQueries(benchmark::State& state) {
    RunCrowd(state, false);
}

// Square cells of one list each; a soldier changes lists only when it crosses a cell border.
class PlainGrid {
public:
    PlainGrid(float side, float cell) : cell_(cell), columns_(static_cast<int>(std::ceil(side / cell)) + 1) {
        cells_.resize(static_cast<size_t>(columns_ * columns_));
    }
    int CellOf(Vec3 p) const {
        int x = std::clamp(static_cast<int>(p.x / cell_), 0, columns_ - 1);
        int z = std::clamp(static_cast<int>(p.z / cell_), 0, columns_ - 1);
        return z * columns_ + x;
    }
    void Insert(int id, int cell) { cells_[static_cast<size_t>(cell)].push_back(id); }
    void Move(int id, int from, int to) {
        if (from == to) return;
        auto& list = cells_[static_cast<size_t>(from)];
        *std::find(list.begin(), list.end(), id) = list.back();
        list.pop_back();
        Insert(id, to);
    }
    template <class F>
    void Near(Vec3 p, float reach, F&& f) const {
        const int x0 = std::max(0, static_cast<int>((p.x - reach) / cell_));
        const int x1 = std::min(columns_ - 1, static_cast<int>((p.x + reach) / cell_));
        const int z0 = std::max(0, static_cast<int>((p.z - reach) / cell_));
        const int z1 = std::min(columns_ - 1, static_cast<int>((p.z + reach) / cell_));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (int id : cells_[static_cast<size_t>(z * columns_ + x)]) f(id);
    }

private:
    float cell_;
    int columns_;
    std::vector<std::vector<int>> cells_;
};

void BM_CrowdPlainGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Layout layout = MakeLayout(n);
    const int boxes = static_cast<int>(layout.boxes.size());
    // Ids: boxes first, then soldiers. A box reaches 0.75 from its centre on the ground plane.
    PlainGrid grid(layout.side, 2.f);
    std::vector<int> cellOf(static_cast<size_t>(n));
    for (int b = 0; b < boxes; ++b) grid.Insert(b, grid.CellOf(layout.boxes[static_cast<size_t>(b)]));
    for (int s = 0; s < n; ++s) {
        cellOf[static_cast<size_t>(s)] = grid.CellOf(layout.soldiers[static_cast<size_t>(s)]);
        grid.Insert(boxes + s, cellOf[static_cast<size_t>(s)]);
    }
    const float reach = kQueryRadius + std::max(kBoxSize.x, kBoxSize.z) * 0.5f;
    const float coreHalf = kSoldierHeight * 0.5f - kSoldierRadius;
    auto touches = [&](Vec3 q, int id) {
        if (id < boxes) {
            Vec3 c = layout.boxes[static_cast<size_t>(id)];
            Vec3 nearest = glm::clamp(q, c - kBoxSize * 0.5f, c + kBoxSize * 0.5f);
            return glm::dot(q - nearest, q - nearest) <= kQueryRadius * kQueryRadius;
        }
        Vec3 c = layout.soldiers[static_cast<size_t>(id - boxes)];
        Vec3 onCore(c.x, std::clamp(q.y, c.y - coreHalf, c.y + coreHalf), c.z);
        const float r = kQueryRadius + kSoldierRadius;
        return glm::dot(q - onCore, q - onCore) <= r * r;
    };
    gTotals = {};
    std::vector<int> found;
    for (auto _ : state) {
        for (int s = 0; s < n; ++s) {
            Vec3& p = layout.soldiers[static_cast<size_t>(s)];
            p = Step(p, Time::fixedDeltaTime, layout.side);
            int cell = grid.CellOf(p);
            grid.Move(boxes + s, cellOf[static_cast<size_t>(s)], cell);
            cellOf[static_cast<size_t>(s)] = cell;
            found.clear();
            grid.Near(p, reach, [&](int id) {
                if (touches(p, id)) found.push_back(id);
            });
            std::sort(found.begin(), found.end());
            gTotals.hits += static_cast<long long>(found.size());
            ++gTotals.queries;
        }
        benchmark::DoNotOptimize(found.data());
    }
    Report(state, n);
}

BENCHMARK(BM_CrowdMoveThenQueryEach)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdAllMovesThenQueries)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdPlainGrid)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
