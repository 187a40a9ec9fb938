// Cost of one UI layout over a level's worth of panels: a few shown, most hidden, as in a
// level scene (menu, HUD, win, lose, settings, upgrades). The all-shown case is the walk over
// every element that a layout ignoring hidden panels would do each frame.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace tt;

namespace {

// `panels` stretched panels of 8 rows of 6 elements each; the first `shown` are active.
void BuildPanels(int panels, int shown) {
    Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920});
    for (int p = 0; p < panels; ++p) {
        RectTransform* panel = ui::CreateRect("Panel" + std::to_string(p), canvas->transform());
        panel->Stretch();
        for (int r = 0; r < 8; ++r) {
            RectTransform* row = ui::CreateRect("Row", panel->transform(), {0, 0}, {1, 0},
                                                {0, 100.f + 150.f * static_cast<float>(r)}, {0, 120});
            for (int e = 0; e < 6; ++e)
                ui::CreateRect("Cell", row->transform(), {0, 0.5f}, {0, 0.5f},
                               {90.f + 150.f * static_cast<float>(e), 0}, {120, 100});
        }
        if (p >= shown) panel->gameObject()->SetActive(false);
    }
}

void BM_UiLayout(benchmark::State& state) {
    Screen::width = 1080;
    Screen::height = 1920;
    Engine engine;
    UiSystem ui(engine, /*drawOverlay=*/false);
    const int panels = static_cast<int>(state.range(0));
    BuildPanels(panels, static_cast<int>(state.range(1)));
    ui.Layout();
    for (auto _ : state) ui.Layout();
    state.counters["elements"] = static_cast<double>(panels * (1 + 8 * 7));
}
BENCHMARK(BM_UiLayout)
    ->ArgNames({"panels", "shown"})
    ->Args({8, 8})
    ->Args({8, 2})
    ->Args({8, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
