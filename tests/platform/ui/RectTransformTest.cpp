// Layout of rect transforms and its agreement with the Transform when code moves elements.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

using namespace tt;

namespace {

class RectLayout : public test::UiWorld {
protected:
    void SetUp() override {
        canvas = ui::CreateCanvas("Canvas", {1080, 1920}, 0.f);
        // A 600 x 400 panel centred on the screen.
        panel = ui::CreateRect("Panel", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        ui.Layout();
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(RectLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect2D expectWorld;  // pixels
    };
    // The panel spans x 240..840, y 760..1160.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {{250, 780}, {300, 840}}},
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 60}, {{790, 1100}, {840, 1160}}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {{250, 780}, {830, 1140}}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {{240, 1125}, {840, 1155}}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {80, 80}, {{400, 920}, {480, 1000}}},
    };
    for (const Case& c : cases) {
        RectTransform* e =
            ui::CreateRect("E", panel->transform(), c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
        Vec3 w[4];
        e->GetWorldCorners(w);
        EXPECT_NEAR(w[0].x, c.expectWorld.min.x, 1e-3f);
        EXPECT_NEAR(w[0].y, c.expectWorld.min.y, 1e-3f);
        EXPECT_NEAR(w[2].x, c.expectWorld.max.x, 1e-3f);
        EXPECT_NEAR(w[2].y, c.expectWorld.max.y, 1e-3f);
    }
}

TEST_F(RectLayout, MovingTheTransformByCodeUpdatesAnchoredPosition) {
    RectTransform* row = ui::CreateRect("Row", panel->transform(), {0.5f, 1}, {0.5f, 1}, {0, -50}, {500, 80});
    // A tween moving the local y, as a scrolling list does.
    Vec3 lp = row->transform()->localPosition();
    row->transform()->SetLocalPosition({lp.x, lp.y - 120, lp.z});
    ui.Layout();
    EXPECT_EQ(row->anchoredPosition(), Vec2(0, -170));

    // A world move (a flying icon sent to a label) too.
    row->transform()->SetPosition({540, 960, 0});
    EXPECT_EQ(row->anchoredPosition(), Vec2(0, -200));  // panel centre is 200 below its top edge

    // And setting anchoredPosition moves the Transform at once.
    row->SetAnchoredPosition({30, -60});
    EXPECT_NEAR(row->transform()->position().x, 570, 1e-3f);
    EXPECT_NEAR(row->transform()->position().y, 1100, 1e-3f);
}

TEST_F(RectLayout, ReparentingKeepsTheWorldPositionAndResizingTheParentKeepsAnchors) {
    RectTransform* other =
        ui::CreateRect("Other", canvas->transform(), {0, 0}, {0, 0}, {100, 100}, {200, 200}, {0, 0});
    RectTransform* e = ui::CreateRect("E", panel->transform(), {1, 1}, {1, 1}, {-10, -10}, {20, 20});
    Vec3 world = e->transform()->position();
    e->transform()->SetParent(other->transform(), /*keepWorld=*/true);
    ui.Layout();
    EXPECT_TRUE(math::Approximately(e->transform()->position(), world, 1e-3f));
    // Relative to Other's top-right corner at (300, 300).
    EXPECT_NEAR(e->anchoredPosition().x, world.x - 300, 1e-3f);

    other->SetSizeDelta({300, 300});
    Vec2 ap = e->anchoredPosition();
    EXPECT_NEAR(e->transform()->position().x, 100 + 300 + ap.x, 1e-3f);
}

TEST_F(RectLayout, ACloneInstantiatedAtAPositionAdoptsIt) {
    RectTransform* row =
        ui::CreateRect("Row", panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    ui.Layout();
    GameObject* copy =
        Instantiate(*row->gameObject(), Vec3(600, 1000, 0), math::Identity(), panel->transform());
    auto* rt = copy->GetComponent<RectTransform>();
    ui.Layout();
    EXPECT_EQ(rt->anchoredPosition(), Vec2(60, 40));
    EXPECT_TRUE(math::Approximately(copy->transform()->position(), Vec3(600, 1000, 0), 1e-3f));
    // A clone without a position keeps the template's layout.
    GameObject* plain = Instantiate(*row->gameObject(), panel->transform());
    EXPECT_EQ(plain->GetComponent<RectTransform>()->anchoredPosition(), Vec2(0, 0));
}

}  // namespace
