// What the canvases put into the overlay draw list: order, fill, outline, text placement, clips.

#include <gtest/gtest.h>

#include <variant>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

using namespace tt;

namespace {

// Builds small canvases and checks the quads and texts they turn into, without drawing anything.
// Each UiDraw test places elements on a 1080 x 1920 canvas, calls Build for a fresh draw list and
// reads items by index, so the index stands for the drawing order. Expected rectangles are in
// pixels with y upwards, and a centred element sits around (540, 960). The last test leaves the
// fixture and drives whole frames through its own engine, UI and renderer, to see when an overlay
// is made at all.
class UiDraw : public test::UiWorld {
protected:
    void SetUp() override { canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f); }
    // Layout runs before the list is filled, so transform and size changes made since the last
    // call are taken in. Each call starts from an empty list, which lets tests compare sizes
    // directly.
    DrawList2D Build() {
        DrawList2D list;
        ui.Layout();
        ui.BuildDrawList(list);
        return list;
    }
    // at() throws on a missing index and std::get throws when the item is of the other kind, so a
    // wrong item fails the test. The reference points into the list, which must outlive it.
    static const Quad2D& QuadAt(const DrawList2D& l, size_t i) { return std::get<Quad2D>(l.items().at(i)); }
    static const Text2D& TextAt(const DrawList2D& l, size_t i) { return std::get<Text2D>(l.items().at(i)); }
    Canvas* canvas = nullptr;
};

TEST_F(UiDraw, ImagesCarryColourSpriteAndFill) {
    struct Case {
        float fill;
        FillMethod method;
        float expectFill;
    };
    // Fill amounts outside 0..1 must arrive clamped: 1.7 becomes 1 and -0.2 becomes 0, whichever
    // the fill method.
    const Case cases[] = {{0.5f, FillMethod::Horizontal, 0.5f},
                          {0.25f, FillMethod::Radial, 0.25f},
                          {1.7f, FillMethod::Horizontal, 1.f},
                          {-0.2f, FillMethod::Radial, 0.f}};
    for (const Case& c : cases) {
        Image* bar = ui::CreateImage("Bar", canvas->transform(), {0, 0}, {400, 40}, Color(1, 0, 0, 1),
                                     Sprite::RoundedRect(10, Color(1, 1, 1, 0.5f)));
        bar->fillAmount = c.fill;
        bar->fillMethod = c.method;
        DrawList2D list = Build();
        ASSERT_EQ(list.size(), 1u);
        const Quad2D& q = QuadAt(list, 0);
        // The 400 x 40 bar is centred on (540, 960), hence 340..740 by 940..980. The fill amount
        // does not shrink this rectangle; it travels beside it in q.fill.
        EXPECT_EQ(q.min, Vec2(340, 940));
        EXPECT_EQ(q.max, Vec2(740, 980));
        EXPECT_FLOAT_EQ(q.fill, c.expectFill);
        EXPECT_EQ(q.fillMethod, static_cast<int>(c.method));
        EXPECT_EQ(q.sprite, static_cast<int>(Sprite2D::RoundedRect));
        EXPECT_FLOAT_EQ(q.cornerRadius, 10);
        EXPECT_EQ(q.color, Color(1, 0, 0, 0.5f)) << "image colour times the picture's tint";
        // The frame after Destroy lets the bar go before the next case, which expects a list of
        // exactly one item.
        Destroy(bar->gameObject());
        engine.Frame(0.01f);
    }
}

TEST_F(UiDraw, ParentsDrawBeforeChildrenAndSiblingsInOrder) {
    Image* panel = ui::CreateImage("Panel", canvas->transform(), {0, 0}, {600, 600});
    Image* first = ui::CreateImage("First", panel->transform(), {0, 0}, {10, 10});
    ui::CreateImage("Second", panel->transform(), {0, 0}, {20, 20});
    Canvas* over = ui::CreateCanvas("Over", {1080, 1920}, 0.f, 1);
    ui::CreateImage("Top", over->transform(), {0, 0}, {30, 30});
    canvas->sortingOrder = 0;
    // Moves First behind Second in sibling order, so the 10 wide quad is now expected after the 20
    // wide one. The widths serve as names below: 600 panel, 20 Second, 10 First, 30 Top on the
    // other canvas.
    first->transform()->SetAsLastSibling();
    DrawList2D list = Build();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(QuadAt(list, 0).max.x - QuadAt(list, 0).min.x, 600);
    EXPECT_EQ(QuadAt(list, 1).max.x - QuadAt(list, 1).min.x, 20);
    EXPECT_EQ(QuadAt(list, 2).max.x - QuadAt(list, 2).min.x, 10);
    EXPECT_EQ(QuadAt(list, 3).max.x - QuadAt(list, 3).min.x, 30);

    panel->gameObject()->SetActive(false);
    EXPECT_EQ(Build().size(), 1u) << "an inactive panel hides its children";
}

TEST_F(UiDraw, ScaleAndRotationOfTheTransformApply) {
    Image* icon = ui::CreateImage("Icon", canvas->transform(), {100, 0}, {100, 50});
    icon->transform()->SetLocalScale({2, 2, 1});
    icon->transform()->SetLocalEulerAngles({0, 0, 90});
    DrawList2D list = Build();
    const Quad2D& q = QuadAt(list, 0);
    // min and max describe the scaled but unrotated rectangle: 100 x 50 doubled is 200 x 100
    // around (640, 960), so x starts at 540 and y ends at 1010. The turn is carried only by
    // rotationDegrees; a box around the turned icon would start at x 590 instead.
    EXPECT_NEAR(q.min.x, 640 - 100, 1e-3f);
    EXPECT_NEAR(q.max.y, 960 + 50, 1e-3f);
    EXPECT_NEAR(q.rotationDegrees, 90, 1e-3f);
}

TEST_F(UiDraw, OutlinesDrawBehindImagesAndOnText) {
    Image* dot = ui::CreateImage("Dot", canvas->transform(), {0, 0}, {100, 100}, Color::White(),
                                 Sprite::Shape(Sprite2D::Circle));
    auto* outline = dot->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(1, 1, 0, 1);
    outline->effectDistance = {3, -3};
    DrawList2D list = Build();
    // Four shifted copies in the effect colour come first, then the image itself on top as item 4.
    // The dot starts at (490, 910), so the first copy is the one moved by (+3, +3).
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(QuadAt(list, i).color, Color(1, 1, 0, 1));
    EXPECT_EQ(QuadAt(list, 4).color, Color::White());
    EXPECT_EQ(QuadAt(list, 0).min, Vec2(493, 913));

    outline->SetEnabled(false);
    EXPECT_EQ(Build().size(), 1u);

    Destroy(dot->gameObject());
    engine.Frame(0.01f);
    Text* label = ui::CreateText("Label", canvas->transform(), "LEVEL 12", 60, {0, 0}, {600, 100});
    auto* textOutline = label->gameObject()->AddComponent<Outline>();
    textOutline->effectColor = Color::Black();
    textOutline->effectDistance = {2, -4};
    list = Build();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(TextAt(list, 0).text, "LEVEL 12");
    // Text gets no extra copies: its single item carries a width instead, here 4, the larger
    // magnitude of the distances 2 and -4.
    EXPECT_FLOAT_EQ(TextAt(list, 0).outlineWidth, 4);
    EXPECT_EQ(TextAt(list, 0).outlineColor, Color::Black());
}

TEST_F(UiDraw, TextAlignmentPlacesTheBaselineInsideTheRectangle) {
    // Rectangle x 240..840, y 910..1010, font 50: the em box is 50 high with 40 above the baseline.
    struct Case {
        TextAnchor anchor;
        Vec2 position;
        int align;
    };
    // The baseline is the top of the em box minus 40. Upper: 1010 - 40 = 970. Middle: the box
    // spans 935..985 around 960, giving 945. Lower: the box spans 910..960, giving 920. The x is
    // the edge or centre the text is aligned to, and align tells which: 0 left, 1 centre, 2 right.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {240, 970}, 0},
        {TextAnchor::MiddleCenter, {540, 945}, 1},
        {TextAnchor::LowerRight, {840, 920}, 2},
        {TextAnchor::MiddleLeft, {240, 945}, 0},
    };
    Text* label = ui::CreateText("Label", canvas->transform(), "Hi", 50, {0, 0}, {600, 100});
    for (const Case& c : cases) {
        label->alignment = c.anchor;
        DrawList2D list = Build();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(TextAt(list, 0).position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(TextAt(list, 0).position.y, c.position.y, 1e-3f);
        EXPECT_EQ(TextAt(list, 0).align, c.align);
        EXPECT_FLOAT_EQ(TextAt(list, 0).size, 50);
    }
    label->text = "ONE\nTWO";
    label->alignment = TextAnchor::UpperCenter;
    DrawList2D list = Build();
    ASSERT_EQ(list.size(), 2u);
    // Each line becomes its own item, the upper one first; 60 pixels apart is 1.2 times the font
    // size of 50.
    EXPECT_NEAR(TextAt(list, 0).position.y - TextAt(list, 1).position.y, 60, 1e-3f);
}

TEST_F(UiDraw, MasksClipTheirChildren) {
    Image* view = ui::CreateImage("View", canvas->transform(), {0, 0}, {200, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    Image* inner = ui::CreateImage("Inner", view->transform(), {0, 0}, {400, 400});
    (void)inner;
    DrawList2D list = Build();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(QuadAt(list, 0).clipRect, Vec4(0)) << "the mask's own image is not clipped";
    // The clip is stored as min x, min y, width, height: the 200 x 100 view around (540, 960)
    // starts at (440, 910). All zeros, as on item 0, stands for no clip.
    EXPECT_EQ(QuadAt(list, 1).clipRect, Vec4(440, 910, 200, 100));
}

TEST_F(UiDraw, WorldCanvasesAreProjectedThroughTheMainCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60;
    Canvas* world = ui::CreateWorldCanvas("HealthBar", {2, 0.5f});
    world->transform()->SetPosition({0, 0, 10});
    Image* bar = ui::CreateImage("Fill", world->transform(), {0, 0}, {2, 0.5f});
    bar->rectTransform()->Stretch();
    DrawList2D list = Build();
    ASSERT_EQ(list.size(), 1u);
    // A copy, not a reference, because list is assigned again further down.
    const Quad2D near = QuadAt(list, 0);
    EXPECT_NEAR((near.min.x + near.max.x) * 0.5f, 540, 0.5f);
    EXPECT_NEAR((near.min.y + near.max.y) * 0.5f, 960, 0.5f);
    // At 10 units with a 60 degree view of 1920 pixels: 1 unit = 960 / (10 tan 30) pixels.
    const float pixelsPerUnit = 960.f / (10.f * std::tan(30.f * math::kDeg2Rad));
    // tan 30 is about 0.577, so a unit is about 166.3 pixels and the 2 unit bar about 332.6.
    EXPECT_NEAR(near.max.x - near.min.x, 2 * pixelsPerUnit, 0.5f);

    world->transform()->SetPosition({0, 0, 20});
    list = Build();
    // Twice the distance halves the size, so the 2 unit bar is now as wide as one unit was before.
    EXPECT_NEAR(QuadAt(list, 0).max.x - QuadAt(list, 0).min.x, pixelsPerUnit, 0.5f);

    world->transform()->SetPosition({0, 0, -5});
    EXPECT_TRUE(Build().empty()) << "behind the camera";
    EXPECT_EQ(ui.Raycast({540, 960}), nullptr) << "world canvases take no pointer events";
}

}  // namespace

namespace {

// Headless, nobody draws the overlay: neither the UI nor the renderer builds it, unless asked.
TEST(UiHeadlessFrame, TheOverlayIsBuiltOnlyWhenTheFrameIsWanted) {
    Engine engine;
    UiSystem ui(engine);
    // A null window makes the renderer headless. UI and renderer are declared after the engine
    // they refer to, so they are destroyed before it.
    RenderSystem renderer(engine, nullptr);
    Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
    Image* image = ui::CreateImage("Box", canvas->transform(), {0, 0}, {100, 100}, Color(1, 1, 1, 1));
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(renderer.lastFrame().overlay.empty());
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_TRUE(DrawList2D::Screen().empty()) << "items added for a frame nobody draws are dropped";
    // The layout still runs: code moving the element sees its anchored position follow.
    image->transform()->SetLocalPosition({30, 40, 0});
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(image->rectTransform()->anchoredPosition(), Vec2(30, 40));

    // The same scene and the same call to Frame now yield an overlay, so the flag alone makes the
    // difference.
    renderer.buildHeadlessFrames = true;
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(renderer.lastFrame().overlay.empty());
    EXPECT_EQ(renderer.stats().overlayItems, 1);
}

}  // namespace
