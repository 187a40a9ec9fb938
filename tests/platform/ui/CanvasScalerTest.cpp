// Canvas scaling against a reference resolution, and where anchored elements land in pixels.

#include <gtest/gtest.h>

#include <ostream>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

using namespace tt;

namespace {

// Lays out a canvas designed for 1080 x 1920 units on screens of several sizes and checks where
// its elements land in pixels. The parameterized test takes a screen, a match value and the
// expected scale from each ScaleCase; the CanvasResize tests change the screen height or the match
// between two layouts. Positions and scaleFactor() are read after ui.Layout(), since these tests
// run no frames themselves.
struct ScaleCase {
    int width, height;
    // 0 follows the width ratio, 1 the height ratio: 1080 x 2340 gives 1080 / 1080 = 1 or 2340 /
    // 1920 = 1.21875.
    float match;
    float scale;  // expected canvas units -> pixels
};
// Test names show the screen, not the case's bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " match " << c.match;
}

class CanvasScaling : public test::UiWorld, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, CanvasCoversTheScreenAndCornersLandOnTheirPixels) {
    const ScaleCase& c = GetParam();
    Screen::width = c.width;
    Screen::height = c.height;
    Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920}, c.match);
    // A 100 x 100 badge pinned 20 units in from the top-right corner.
    RectTransform* badge =
        ui::CreateRect("Badge", canvas->transform(), {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {1, 1});
    // A bar stretched over the bottom edge with 10 units of margin.
    RectTransform* bar =
        ui::CreateRect("Bar", canvas->transform(), {0, 0}, {1, 0}, {0, 10}, {-20, 50}, {0.5f, 0});
    ui.Layout();

    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The rect is in canvas units: at scale 1.21875 a screen 1080 pixels wide is about 886 units
    // wide, and 2340 pixels of height are 1920 units.
    Rect2D r = EnsureRectTransform(canvas->gameObject())->rect();
    EXPECT_NEAR(r.width() * c.scale, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(r.height() * c.scale, static_cast<float>(c.height), 1e-2f);

    // Index 0 is bottom-left, 1 top-left, 2 top-right, 3 bottom-right. The badge's left edge is 20
    // + 100 = 120 units in from the right, so at scale 0.5 it is at pixel 540 - 60 = 480.
    Vec3 corners[4];
    badge->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, c.width - 20 * c.scale, 1e-2f);  // top-right
    EXPECT_NEAR(corners[2].y, c.height - 20 * c.scale, 1e-2f);
    EXPECT_NEAR(corners[0].x, c.width - 120 * c.scale, 1e-2f);  // bottom-left
    bar->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 10 * c.scale, 1e-2f);
    // Between stretched anchors the bar is 20 units narrower than the canvas, and its 0.5 pivot
    // splits that into 10 units a side.
    EXPECT_NEAR(corners[3].x, c.width - 10 * c.scale, 1e-2f);
    EXPECT_NEAR(corners[0].y, 10 * c.scale, 1e-2f);
    EXPECT_NEAR(corners[1].y, 60 * c.scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScaleCase{1080, 1920, 0.f, 1.f}, ScaleCase{1080, 1920, 1.f, 1.f},
                                           ScaleCase{1080, 2340, 0.f, 1.f},
                                           ScaleCase{1080, 2340, 1.f, 2340.f / 1920.f},
                                           ScaleCase{540, 960, 0.f, 0.5f}, ScaleCase{540, 960, 1.f, 0.5f},
                                           // Halfway in log space: the geometric mean of 1 and 1.21875.
                                           ScaleCase{1080, 2340, 0.5f, 1.1039701f}));

using CanvasResize = test::UiWorld;

TEST_F(CanvasResize, AnchoredElementsFollowTheScreenAndKeepTheirAnchoredPosition) {
    Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
    RectTransform* coins = ui::CreateRect("Coins", canvas->transform(), {1, 1}, {1, 1}, {-50, -50}, {80, 80});
    ui.Layout();
    Vec3 before = coins->transform()->position();
    EXPECT_NEAR(before.x, 1030, 1e-3f);
    EXPECT_NEAR(before.y, 1870, 1e-3f);

    // Matching the width keeps the scale at 1, so the 420 extra pixels move y from 1870 to 2290
    // and leave x alone.
    Screen::height = 2340;
    ui.Layout();
    EXPECT_EQ(coins->anchoredPosition(), Vec2(-50, -50));
    EXPECT_NEAR(coins->transform()->position().y, 2290, 1e-3f);
    EXPECT_NEAR(coins->transform()->position().x, 1030, 1e-3f);
}

TEST_F(CanvasResize, ScalerMatchCanBeChangedAtRunTime) {
    Screen::height = 2340;
    Canvas* canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
    ui.Layout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    canvas->gameObject()->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(1.f);
    ui.Layout();
    EXPECT_NEAR(canvas->scaleFactor(), 2340.f / 1920.f, 1e-5f);
}

}  // namespace
