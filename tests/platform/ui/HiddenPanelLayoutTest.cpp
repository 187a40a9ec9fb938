// Hidden panels: the layout may leave them alone, but once shown they sit, draw and take taps
// exactly where a layout of everything would have put them.

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace tt;

namespace {

class Counter : public Component {
    TT_COMPONENT(Counter)
public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    uint8_t PointerCallbacks() const override { return 1; }
};

// Twin panels, one shown and one hidden, each with a corner badge and a row holding a button;
// the shown twin is what a layout of every element gives.
struct Twin {
    RectTransform* panel;
    RectTransform* badge;
    RectTransform* row;
    Button* button;
};

// With the overlay drawn, the pointer of a frame uses the layout that frame before drew; without
// it, every frame lays out in its Input hook. Both must place a panel shown again.
class HiddenPanelLayout : public ::testing::TestWithParam<bool> {
protected:
    HiddenPanelLayout() : ui(engine, /*drawOverlay=*/GetParam()) {
        Screen::width = 1080;
        Screen::height = 1920;
        canvas = ui::CreateCanvas("Canvas", {1080, 1920});
        shown = MakeTwin("Shown");
        hidden = MakeTwin("Hidden");
        hidden.panel->gameObject()->SetActive(false);
        engine.Frame(1.f / 60.f);
    }
    ~HiddenPanelLayout() override {
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
    }
    Twin MakeTwin(const std::string& name) {
        Twin t{};
        t.panel = ui::CreateRect(name, canvas->transform());
        t.panel->Stretch();
        t.badge =
            ui::CreateRect("Badge", t.panel->transform(), {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {1, 1});
        t.row = ui::CreateRect("Row", t.panel->transform(), {0, 0}, {1, 0}, {0, 300}, {0, 200});
        t.button = ui::CreateButton("Button", t.row->transform(), {0, 0}, {200, 120});
        t.button->gameObject()->AddComponent<Counter>();
        return t;
    }
    static void ExpectSamePlace(RectTransform* a, RectTransform* b) {
        Vec3 ca[4], cb[4];
        a->GetWorldCorners(ca);
        b->GetWorldCorners(cb);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(math::Approximately(ca[i], cb[i], 1e-3f)) << "corner " << i;
        EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition());
    }
    void Show() {
        shown.panel->gameObject()->SetActive(false);
        hidden.panel->gameObject()->SetActive(true);
    }
    int TapClicks(Vec2 p) {
        auto* counter = hidden.button->gameObject()->GetComponent<Counter>();
        const int before = counter->clicks;
        ui.SetPointerState({p, true, true, false});
        engine.Frame(1.f / 60.f);
        ui.SetPointerState({p, false, false, true});
        engine.Frame(1.f / 60.f);
        return counter->clicks - before;
    }

    Engine engine;
    UiSystem ui;
    Canvas* canvas = nullptr;
    Twin shown{}, hidden{};
};

TEST_P(HiddenPanelLayout, AHiddenPanelFollowsAResizedScreen) {
    Screen::Resize(720, 1600);
    engine.Frame(1.f / 60.f);
    // Code reading a hidden element's pose (a flying icon's target) sees the new screen.
    EXPECT_TRUE(math::Approximately(hidden.badge->transform()->position(),
                                    shown.badge->transform()->position(), 1e-3f));
    EXPECT_TRUE(math::Approximately(hidden.button->transform()->position(),
                                    shown.button->transform()->position(), 1e-3f));
    Show();
    engine.Frame(1.f / 60.f);
    ExpectSamePlace(hidden.badge, shown.badge);
    ExpectSamePlace(hidden.row, shown.row);
    ExpectSamePlace(hidden.button->gameObject()->GetComponent<RectTransform>(),
                    shown.button->gameObject()->GetComponent<RectTransform>());
}

TEST_P(HiddenPanelLayout, AnElementMovedWhileHiddenIsHitWhereItWasMovedOnceShown) {
    // Code moves elements of both twins alike while the second one is hidden, as a tween of a
    // closed panel's contents does.
    for (Twin* t : {&shown, &hidden}) {
        Vec3 lp = t->button->transform()->localPosition();
        t->button->transform()->SetLocalPosition({lp.x + 300, lp.y + 50, lp.z});
        Vec3 rp = t->row->transform()->localPosition();
        t->row->transform()->SetLocalPosition({rp.x, rp.y + 400, rp.z});
    }
    engine.Frame(1.f / 60.f);
    const Vec3 target = shown.button->transform()->position();
    const Vec3 old = target - Vec3(300, 450, 0);  // the canvas is at scale 1
    Show();
    EXPECT_EQ(TapClicks(Vec2(target)), 1);
    EXPECT_EQ(TapClicks(Vec2(old)), 0);
    ExpectSamePlace(hidden.row, shown.row);
    ExpectSamePlace(hidden.button->gameObject()->GetComponent<RectTransform>(),
                    shown.button->gameObject()->GetComponent<RectTransform>());
}

TEST_P(HiddenPanelLayout, AHiddenPanelResizedByItsOwnSettersLaysOutItsChildren) {
    for (Twin* t : {&shown, &hidden}) t->panel->SetLayout({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, 0});
    engine.Frame(1.f / 60.f);
    Show();
    engine.Frame(1.f / 60.f);
    ExpectSamePlace(hidden.badge, shown.badge);
    ExpectSamePlace(hidden.button->gameObject()->GetComponent<RectTransform>(),
                    shown.button->gameObject()->GetComponent<RectTransform>());
}

INSTANTIATE_TEST_SUITE_P(DrawnOrHeadless, HiddenPanelLayout, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Drawn" : "Headless"; });

}  // namespace
