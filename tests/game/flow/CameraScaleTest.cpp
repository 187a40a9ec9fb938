// Fitting the cameras and the panels to the screen's shape: the fields of view on narrow, design
// and wide screens, the letterbox, and a window resized while the level runs.

#include "CameraRigFixture.h"
#include "game/flow/CameraScale.h"
#include "game/flow/CanvasScaleOnly.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiFactory.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

class CameraScaleTest : public CameraRigWorld {
protected:
    // The fields are filled in after AddComponent, so their values can only count from the next
    // frame on. Run Frames(1) before checking any result.
    CameraScale* MakeScale(bool virtualCams, bool fovOnly, bool portrait, float factor = 1.f,
                           float limit = 1.f) {
        auto* s = camera->gameObject()->AddComponent<CameraScale>();
        s->isHasVirtualCam = virtualCams;
        s->myVirtualCamera = {vcam};
        s->isAdjustFovOnly = fovOnly;
        s->isTargetPortrait = portrait;
        s->increaseFOVfactor = factor;
        s->limitScaleMin = limit;
        return s;
    }
    void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
};

// The expected numbers follow from r, the screen's width/height divided by the design's 1080/1920,
// and a = (1 + r) / 2. A tall phone gives 60 * 1.109375 = 66.5625, and the factor 1.2 makes that
// 79.875. A tablet gives 60 * 0.875 = 52.5 for a portrait target and 60 / (4/3) = 45 otherwise,
// with the factor left out. The letterbox has height r and starts at (1 - r) / 2 = 0.0897.
TEST_F(CameraScaleTest, FieldOfViewAndViewportFollowTheScreensShape) {
    // 1080 x 2340: r = 0.8205, a = 0.9103, a / r = 1.109375; 1200 x 1600: r = 4/3, a / r = 0.875.
    struct Case {
        const char* what;
        int w, h;
        bool fovOnly, portrait;
        float factor, limit;
        float fov;
        Vec4 rect;
        bool narrowLogged;
    } cases[] = {
        {"design shape, portrait target", 1080, 1920, true, true, 1.3f, 1, 60, {0, 0, 1, 1}, false},
        {"design shape, any target: divided by 1", 1080, 1920, true, false, 1.3f, 1, 60, {0, 0, 1, 1}, false},
        {"tall phone widens the view", 1080, 2340, true, true, 1, 1, 66.5625f, {0, 0, 1, 1}, true},
        {"tall phone with the extra factor", 1080, 2340, true, true, 1.2f, 1, 79.875f, {0, 0, 1, 1}, true},
        {"tall phone letterboxed", 1080, 2340, false, true, 1.2f, 1, 60, {0, 0.0897436f, 1, 0.820513f}, true},
        {"tablet, portrait target within the limit",
         1200,
         1600,
         true,
         true,
         1,
         1,
         52.5f,
         {0, 0, 1, 1},
         false},
        {"tablet, portrait target past the limit", 1200, 1600, true, true, 1, 0.75f, 60, {0, 0, 1, 1}, false},
        {"tablet, any target: divided by r", 1200, 1600, true, false, 1.2f, 1, 45, {0, 0, 1, 1}, false},
        {"tablet letterboxes nothing", 1200, 1600, false, true, 1, 1, 60, {0, 0, 1, 1}, false},
    };
    // The same table has to hold in both modes: what changes is which camera receives the fitted
    // view, not its value.
    for (bool virtualCams : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (virtualCams ? " (virtual cameras)" : " (main camera)"));
            // All cases share one world, and a fit scales the view it finds, so the viewport and
            // both fields of view go back to their start values first. Otherwise one case's result
            // would be the next one's input.
            camera->rect = Vec4(0, 0, 1, 1);
            // Starting from a full mask means that the None expected below can only come from the
            // component.
            camera->eventMask = LayerMask::All();
            vcam->fieldOfView = 60.f;
            // Without virtual cameras the brain would write the live one's view over the main camera.
            brain->SetEnabled(virtualCams);
            camera->fieldOfView = 60.f;
            SetScreen(c.w, c.h);
            LogCapture log;
            CameraScale* scale = MakeScale(virtualCams, c.fovOnly, c.portrait, c.factor, c.limit);
            Frames(1);
            EXPECT_NEAR(virtualCams ? vcam->fieldOfView : camera->fieldOfView, c.fov, 1e-3f);
            // The main camera must show the new view in the same frame, so the fit has to come
            // before the brain copies the live virtual camera.
            if (virtualCams) {
                EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3f) << "the brain carries it over";
            }
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(camera->rect[i], c.rect[i], 1e-5f);
            // The capture is new for each case, so this counts the messages of one component over
            // one frame: one on a narrow screen, none on the others.
            EXPECT_EQ(log.Count("width is less"), c.narrowLogged ? 1 : 0);
            EXPECT_EQ(camera->eventMask, LayerMask::None());
            // The extra frame lets the destroyed component go before the next case resets the
            // cameras and adds its own.
            Destroy(scale);
            Frames(1);
        }
}

// A refit must be relative: it takes the old screen's factor out of the current view and puts the
// new one in. Setting the view back to a remembered 60 would drop the 12.4 degrees added in
// between.
TEST_F(CameraScaleTest, AResizedWindowRefitsWithoutLosingWhatTheLevelChanged) {
    SetScreen(1080, 2340);
    CameraScale* scale = MakeScale(true, true, true);
    Frames(1);
    ASSERT_NEAR(vcam->fieldOfView, 66.5625f, 1e-3f);
    vcam->fieldOfView += 12.4f;  // the bonus phase widens its camera
    SetScreen(1080, 1920);
    Frames(1);
    // 78.9625 / 1.109375 is about 71.18, which is the design view of 60 plus the added 12.4 scaled
    // down by the same factor.
    EXPECT_NEAR(vcam->fieldOfView, (66.5625f + 12.4f) / 1.109375f, 1e-3f)
        << "the design view plus the level's change";
    // Going from the design shape to the tablet multiplies by 0.875 and gives about 62.28, so
    // factors do not pile up over several resizes.
    SetScreen(1200, 1600);
    Frames(1);
    EXPECT_NEAR(vcam->fieldOfView, (66.5625f + 12.4f) / 1.109375f * 0.875f, 1e-3f);

    // A letterbox follows the window too and goes when the window is no longer narrow.
    scale->isAdjustFovOnly = false;
    // The mode was switched on the running component, so the resize has to pick up the changed
    // field as well as the new shape.
    SetScreen(1080, 2340);
    Frames(1);
    EXPECT_NEAR(camera->rect.w, 0.820513f, 1e-5f);
    SetScreen(1080, 1920);
    Frames(1);
    EXPECT_EQ(camera->rect, Vec4(0, 0, 1, 1));
}

// A match of 0 scales a canvas by width and 1 by height. Only the screen narrower than 9:16
// expects 0; 540 x 960 has exactly the design shape and goes to height, so a tie counts as not
// narrow.
TEST_F(CameraScaleTest, CanvasesMatchTheConstrainingSide) {
    struct Case {
        int w, h;
        float match;
    } cases[] = {{1080, 2340, 0.f}, {540, 960, 1.f}, {1080, 1920, 1.f}, {1200, 1600, 1.f}, {1920, 1080, 1.f}};
    Canvas* canvas = ui::CreateCanvas("Level Canvas", {1080, 1920}, 0.5f, 0);
    auto* scaler = canvas->gameObject()->GetComponent<CanvasScaler>();
    // Set at creation, from the screen of the moment.
    SetScreen(1080, 2340);
    canvas->gameObject()->AddComponent<CanvasScaleOnly>();
    // No frame has run yet, so the match must already be set when AddComponent returns.
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.f);
    // And again whenever the window changes shape.
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        Frames(1);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << " x " << c.h;
    }
    // Another object's canvas, named.
    Canvas* other = ui::CreateCanvas("Other", {1080, 1920}, 0.5f, 0);
    // The canvas is named only after the component exists, so this one needs a frame. The screen
    // is still the last case's 1920 x 1080, hence the expected 1.
    GameObject::Create("Fitter")->AddComponent<CanvasScaleOnly>()->mainCanvas = other;
    Frames(1);
    EXPECT_FLOAT_EQ(other->gameObject()->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.f);
}

}  // namespace
