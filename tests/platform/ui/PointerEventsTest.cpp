// Routing of the primary pointer: topmost hit, bubbling to the receiver, clicks and drags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

using namespace tt;

namespace {

std::vector<std::string>* gEvents = nullptr;

// Records every pointer event it receives, like a game's full-screen tap surface.
class Recorder : public Component {
    TT_COMPONENT(Recorder)
public:
    void Say(const std::string& what, const PointerEventData& e) {
        if (gEvents) gEvents->push_back(gameObject()->name + "." + what);
        last = e;
    }
    void OnPointerDown(const PointerEventData& e) override { Say("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Say("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Say("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Say("begin", e); }
    void OnDrag(const PointerEventData& e) override { Say("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Say("end", e); }
    PointerEventData last;
};

class Pointer : public test::UiWorld {
protected:
    void SetUp() override {
        gEvents = &events;
        canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
        // Full-screen surface under everything.
        Image* surface = ui::CreateImage("Surface", canvas->transform(), {0, 0}, {0, 0}, Color::Clear());
        surface->rectTransform()->Stretch();
        surface->gameObject()->AddComponent<Recorder>();
        // Two overlapping buttons: A spans x 300..500, B (drawn later, on top) x 400..600.
        a = ui::CreateButton("A", canvas->transform(), {-140, 0}, {200, 100}, "A");
        b = ui::CreateButton("B", canvas->transform(), {-40, 0}, {200, 100}, "B");
        a->onClick.Subscribe([this] { events.push_back("A.onClick"); });
        b->onClick.Subscribe([this] { events.push_back("B.onClick"); });
    }
    void TearDown() override { gEvents = nullptr; }

    // Centre of the screen is (540, 960); the buttons are at y 910..1010.
    static constexpr float kY = 960;
    std::vector<std::string> events;
    Canvas* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
};

TEST_F(Pointer, TapsGoToTheTopmostElementUnderThePointer) {
    struct Case {
        float x;
        const char* clicked;  // null: nothing clicked, the surface gets the tap
    };
    const Case cases[] = {{350, "A.onClick"}, {450, "B.onClick"}, {550, "B.onClick"}, {700, nullptr}};
    for (const Case& c : cases) {
        events.clear();
        Tap({c.x, kY});
        if (c.clicked)
            EXPECT_EQ(events, (std::vector<std::string>{c.clicked})) << "x=" << c.x;
        else
            EXPECT_EQ(events, (std::vector<std::string>{"Surface.down", "Surface.up", "Surface.click"}))
                << "x=" << c.x;
    }
}

TEST_F(Pointer, ASiblingMovedToTheFrontTakesTheOverlap) {
    a->transform()->SetAsLastSibling();
    Tap({450, kY});
    EXPECT_EQ(events, (std::vector<std::string>{"A.onClick"}));
}

// A component that handles no pointer event, on an image inside a button, is not a receiver.
class Decoration : public Component {
    TT_COMPONENT(Decoration)
public:
    float spin = 0;
};

TEST_F(Pointer, AChildWithoutHandlersLeavesThePressToItsButton) {
    Image* icon = ui::CreateImage("Icon", b->transform(), {0, 0}, {80, 80});
    icon->gameObject()->AddComponent<Decoration>();
    Tap({550, kY});
    EXPECT_EQ(events, (std::vector<std::string>{"B.onClick"}));
}

TEST_F(Pointer, ReleaseOverAnotherElementIsNoClick) {
    Down({350, kY});
    Up({560, kY});  // under 10 px of travel would still be a tap; this is far and over B
    EXPECT_TRUE(events.empty());
}

TEST_F(Pointer, HiddenDisabledAndNonInteractableButtons) {
    b->interactable = false;
    Tap({450, kY});
    EXPECT_TRUE(events.empty()) << "a non-interactable button still blocks the press";

    b->gameObject()->SetActive(false);
    Tap({450, kY});
    EXPECT_EQ(events, (std::vector<std::string>{"A.onClick"}));

    events.clear();
    a->gameObject()->GetComponent<Image>()->raycastTarget = false;
    Tap({350, kY});
    EXPECT_EQ(events.front(), "Surface.down")
        << "a graphic that is no raycast target lets the pointer through";
}

TEST_F(Pointer, AHigherSortingOrderCanvasCoversTheOthers) {
    Canvas* top = ui::CreateCanvas("Top", {1080, 1920}, 0.f, /*sortingOrder=*/5);
    Image* blocker = ui::CreateImage("Blocker", top->transform(), {0, 0}, {1080, 300}, Color::Black());
    blocker->gameObject()->AddComponent<Recorder>();
    canvas->sortingOrder = 4;  // still below 5
    Tap({350, kY});
    EXPECT_EQ(events, (std::vector<std::string>{"Blocker.down", "Blocker.up", "Blocker.click"}));
}

TEST_F(Pointer, DragsBeginPastTheThresholdAndCarryDeltas) {
    // A drag on the surface: begin once past 10 px, drag with deltas, end on release.
    ui.dragThreshold = 10;
    Down({800, 300});
    Hold({805, 300});  // 5 px: no drag yet
    EXPECT_EQ(events, (std::vector<std::string>{"Surface.down"}));
    Hold({820, 300});
    Hold({820, 340});
    Up({820, 340});
    EXPECT_EQ(events,
              (std::vector<std::string>{"Surface.down", "Surface.begin", "Surface.drag", "Surface.drag",
                                        "Surface.up", "Surface.click", "Surface.end"}));
    auto* rec = FindObjectOfType<Recorder>();
    EXPECT_EQ(rec->last.pressPosition, Vec2(800, 300));
    EXPECT_EQ(rec->last.position, Vec2(820, 340));
}

TEST_F(Pointer, DraggingAButtonInsideAScrollRectScrollsAndCancelsTheClick) {
    RectTransform* view =
        ui::CreateRect("View", canvas->transform(), {0.5f, 0}, {0.5f, 0}, {0, 300}, {400, 400});
    view->gameObject()->AddComponent<RectMask2D>();
    Image* viewBg = view->gameObject()->AddComponent<Image>();
    viewBg->color = Color::Clear();
    RectTransform* content =
        ui::CreateRect("Content", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 1200}, {0.5f, 1});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    Button* row = ui::CreateButton("Row", content->transform(), {0, -50}, {300, 80}, "Row");
    row->gameObject()->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    row->onClick.Subscribe([this] { events.push_back("Row.onClick"); });
    ui.Layout();

    // The row's centre is 50 below the view's top at y 500: (540, 450).
    Tap({540, 450});
    EXPECT_EQ(events, (std::vector<std::string>{"Row.onClick"}));

    events.clear();
    Drag({540, 450}, {540, 650});
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);

    // Dragging down past the top clamps the content at its start.
    Drag({540, 450}, {540, 0});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    // A row scrolled out of the view is clipped away from the pointer.
    content->SetAnchoredPosition({0, 600});
    ui.Layout();
    EXPECT_EQ(ui.Raycast({540, 450}), view->gameObject());
    EXPECT_EQ(ui.Raycast({540, 1050})->name, "Surface") << "the row at y 1050 is outside the view";
}

TEST_F(Pointer, AHandlerDestroyingItsObjectMidPressIsSafe) {
    auto* rec = a->gameObject()->AddComponent<Recorder>();
    (void)rec;
    Down({350, kY});
    Destroy(a->gameObject());
    Hold({350, kY});  // the object is removed at the end of this frame
    Up({350, kY});
    EXPECT_EQ(events, (std::vector<std::string>{"A.down"}));
}

}  // namespace

namespace {

// With frames being drawn, the UI is laid out once a frame, before drawing; the pointer reads
// that layout in the next frame, unless the screen changed in between.
TEST(UiLayoutOncePerFrame, DrawnFramesLayOutOnceAndAResizeIsPickedUpBeforeThePointer) {
    Screen::Resize(1080, 1920);
    for (bool drawn : {false, true}) {
        Engine engine;
        RenderSystem renderer(engine, nullptr);
        renderer.buildHeadlessFrames = drawn;
        UiSystem ui(engine, /*drawOverlay=*/true);
        Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
        Button* corner = ui::CreateButton("Corner", canvas->transform(), {-100, 0}, {160, 100}, "OK");
        corner->gameObject()->GetComponent<RectTransform>()->SetLayout({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f},
                                                                       {-100, 0}, {160, 100});
        int clicks = 0;
        corner->onClick.Subscribe([&] { ++clicks; });
        for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
        const int before = ui.layoutCount();
        for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
        EXPECT_EQ(ui.layoutCount() - before, 10) << (drawn ? "drawn" : "not drawn");

        // The right edge moves out by 320 pixels; the first press after it lands on the button.
        Screen::Resize(1400, 1920);
        const Vec2 at(1400 - 100, 960);
        ui.SetPointerState({at, true, true, false});
        engine.Frame(1.f / 60.f);
        ui.SetPointerState({at, false, false, true});
        engine.Frame(1.f / 60.f);
        EXPECT_EQ(clicks, 1) << (drawn ? "drawn" : "not drawn");
        EXPECT_EQ(ui.layoutCount() - before, 10 + 2 + (drawn ? 1 : 0))
            << "one more only in the frame of the change";
        Screen::Resize(Screen::kDesignWidth, Screen::kDesignHeight);
        Screen::Resize(1080, 1920);
    }
    Screen::Resize(Screen::kDesignWidth, Screen::kDesignHeight);
}

}  // namespace
