// Drawn pixels of the overlay (fill amounts) and the screenshots of a panel and of the soldier's
// poses, through the real renderer in a hidden window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/units/SoldierRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace tt;

namespace {

// Renders real frames in a hidden window, reads the screen back and compares single pixels with
// the colours expected there. The usual path is to build elements on the canvas, call Capture to
// run one frame and fetch its pixels, then sample them with At and judge them with Near. Capture
// has to be repeated after every change, since At reads the stored copy. Two tests also save a
// screenshot, one of a panel and one of soldiers posed in a row.
const Color kBackground{0.1f, 0.1f, 0.15f, 1};
const Color kTrack{0.3f, 0.3f, 0.3f, 1};
const Color kRed{0.9f, 0.1f, 0.1f, 1};

// Owns a complete window, engine, UI and renderer per test, so no scene is carried from one test
// to the next.
class UiPixels : public ::testing::Test {
protected:
    // Virtual so that a derived fixture can ask for another window size; SetUp sizes the canvas
    // from the screen afterwards.
    virtual WindowDesc Desc() const { return {.title = "ui test", .vsync = false, .hidden = true}; }
    void SetUp() override {
        Time::Reset();
        auto opened = Window::Open(Desc());
        // A failed assertion here ends SetUp and the test body is skipped. TearDown still runs,
        // and resetting the pointers that are still empty does nothing.
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        window = std::move(opened.Value());
        engine = std::make_unique<Engine>();
        // The UI's Render hook must run before the renderer's, so it is installed first.
        ui = std::make_unique<UiSystem>(*engine);
        renderer = std::make_unique<RenderSystem>(*engine, window.get());
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        // Canvas units are pixels of the 540 x 960 window.
        canvas = ui::CreateCanvas("Canvas",
                                  {static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
    }
    // Releases in the reverse order of creation: the renderer holds a plain pointer to the window,
    // and both it and the UI refer to the engine.
    void TearDown() override {
        renderer.reset();
        ui.reset();
        engine.reset();
        window.reset();
    }
    // Results go into members because ASSERT_TRUE can only be used in a function returning void.
    void Capture() {
        engine->Frame(1.f / 60.f);
        Result<ScreenImage> image = renderer->ReadScreen();
        ASSERT_TRUE(image) << image.ErrorMessage();
        pixels = std::move(image.Value().rgba);
        width = image.Value().width;
        height = image.Value().height;
    }
    // Takes a point with y upwards, as the canvas uses, while the image rows start at the top: in
    // a 960 high image y 0 reads row 959. Points outside are clamped to the border pixel. Needs a
    // Capture first, as width and height are 0 until then. Alpha is not read and comes back as 1.
    Color At(Vec2 p) const {
        int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
        int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, 1};
    }
    // The default tolerance of 0.08 is about 20 of 255 levels per channel. kRed and kTrack differ
    // by 0.6 in red, so one pixel cannot match both. Alpha is ignored.
    static bool Near(Color a, Color b, float eps = 0.08f) {
        return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
    }
    void Save(const std::string& name) {
        const std::string path = std::string(TT_SCREENSHOT_DIR) + "/" + name;
        // The name may contain folders, so the parent of the full path is created rather than just
        // the screenshot directory.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Status st = renderer->CaptureScreenshot(path);
        EXPECT_TRUE(st) << st.ErrorMessage();
    }
    Vec2 Centre() const { return {Screen::width * 0.5f, Screen::height * 0.5f}; }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<RenderSystem> renderer;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(UiPixels, HorizontalFillCoversThatShareOfTheBarFromTheLeft) {
    ui::CreateImage("Track", canvas->transform(), {0, 0}, {400, 60}, kTrack);
    Image* fill = ui::CreateImage("Fill", canvas->transform(), {0, 0}, {400, 60}, kRed);
    const float left = Centre().x - 200;
    // Samples lie 5% of the bar, 20 pixels, on either side of the fill's end. With the left edge
    // at 70 and f = 0.5 the fill ends at 270, and the points are 250 and 290.
    for (float f : {0.5f, 0.25f, 0.8f}) {
        fill->fillAmount = f;
        Capture();
        EXPECT_TRUE(Near(At({left + 400 * (f - 0.05f), Centre().y}), kRed)) << "inside the fill, f=" << f;
        EXPECT_TRUE(Near(At({left + 400 * (f + 0.05f), Centre().y}), kTrack)) << "past the fill, f=" << f;
    }
    fill->fillAmount = 0;
    Capture();
    // With nothing filled, even a point 10 pixels from the left end must show the track.
    EXPECT_TRUE(Near(At({left + 10, Centre().y}), kTrack));
}

TEST_F(UiPixels, RadialFillGoesClockwiseFromTheTop) {
    ui::CreateImage("Track", canvas->transform(), {0, 0}, {300, 300}, kTrack, Sprite::Solid());
    Image* fill = ui::CreateImage("Fill", canvas->transform(), {0, 0}, {300, 300}, kRed, Sprite::Solid());
    fill->fillMethod = FillMethod::Radial;
    const Vec2 c = Centre();
    // One point on the diagonal of each quadrant, as far as possible from the horizontal and
    // vertical lines where the fills below end.
    const Vec2 upperRight = c + Vec2(80, 80), lowerRight = c + Vec2(80, -80), lowerLeft = c + Vec2(-80, -80),
               upperLeft = c + Vec2(-80, 80);
    // A quarter clockwise from the top covers the upper right quadrant only.
    fill->fillAmount = 0.25f;
    Capture();
    EXPECT_TRUE(Near(At(upperRight), kRed));
    EXPECT_TRUE(Near(At(lowerRight), kTrack));
    EXPECT_TRUE(Near(At(upperLeft), kTrack));
    // Three quarters reach round to the left, so the lower left is covered and the upper left is
    // the one quadrant still open.
    fill->fillAmount = 0.75f;
    Capture();
    EXPECT_TRUE(Near(At(lowerLeft), kRed));
    EXPECT_TRUE(Near(At(upperLeft), kTrack));
}

TEST_F(UiPixels, PanelWithButtonTextAndHalfFilledBar) {
    Image* panel = ui::CreateImage("Panel", canvas->transform(), {0, 0}, {440, 520},
                                   Color(0.16f, 0.2f, 0.35f, 1), Sprite::RoundedRect(28));
    panel->gameObject()->AddComponent<Outline>()->effectDistance = {3, -3};
    Text* title = ui::CreateText("Title", panel->transform(), "LEVEL 12", 64, {0, 170}, {420, 90});
    auto* outline = title->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::Black();
    outline->effectDistance = {3, -3};
    ui::CreateText("Caption", panel->transform(), "Army strength", 30, {0, 70}, {420, 50},
                   Color(0.85f, 0.9f, 1, 1));
    ui::CreateImage("Track", panel->transform(), {0, 20}, {360, 36}, kTrack, Sprite::RoundedRect(18));
    Image* bar = ui::CreateImage("Bar", panel->transform(), {0, 20}, {360, 36}, Color(0.2f, 0.85f, 0.3f, 1),
                                 Sprite::RoundedRect(18));
    // The fill ends in the middle of the 360 wide bar; the samples below lie at a quarter (90) and
    // three quarters (270) of its width.
    bar->fillAmount = 0.5f;
    Image* coin = ui::CreateImage("Coin", panel->transform(), {-120, -60}, {56, 56}, Color::White(),
                                  Sprite::Shape(Sprite2D::Coin, Color(1, 0.8f, 0.2f, 1)));
    (void)coin;
    ui::CreateText("Coins", panel->transform(), "1250", 40, {10, -60}, {200, 60})->alignment =
        TextAnchor::MiddleLeft;
    Button* button = ui::CreateButton("Continue", panel->transform(), {0, -170}, {300, 90}, "CONTINUE",
                                      Color(0.1f, 0.7f, 0.3f, 1));
    button->gameObject()->GetComponent<Outline>();
    Capture();
    // The bar's left half is green, its right half shows the track.
    const Vec2 bar0 = Centre() + Vec2(-180, 20);
    EXPECT_TRUE(Near(At(bar0 + Vec2(90, 0)), Color(0.2f, 0.85f, 0.3f, 1)));
    EXPECT_TRUE(Near(At(bar0 + Vec2(270, 0)), kTrack));
    // The button spans x -150..150 around the centre, so this point is 20 pixels inside its left
    // edge, well away from the middle where the caption sits.
    EXPECT_TRUE(Near(At(Centre() + Vec2(-130, -170)), Color(0.1f, 0.7f, 0.3f, 1))) << "the button";
    // Some bright text pixels in the title's box.
    int bright = 0;
    // Samples every second pixel, 151 by 26 points. The panel's red is only 0.16 and the outline
    // is black, so a red above 0.9 must come from the letters. The count avoids depending on exact
    // glyph shapes.
    for (int x = -150; x <= 150; x += 2)
        for (int y = 150; y <= 200; y += 2)
            if (At(Centre() + Vec2(x, y)).r > 0.9f) ++bright;
    EXPECT_GT(bright, 30);
    Save("ui-panel.png");
}

// A stickman of primitives on the soldier rig, as the game's templates build it.
void DressSoldier(const game::soldier::Rig& rig, const MaterialPtr& body, const MaterialPtr& steel) {
    // Hangs a mesh object under a bone with a local offset and scale, so it follows whatever pose
    // the animator gives that bone.
    auto add = [](Transform* bone, const MeshPtr& mesh, const MaterialPtr& mat, Vec3 pos, Vec3 scale,
                  Vec3 euler = Vec3(0)) {
        GameObject* go = GameObject::Create("Mesh", bone);
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>(mesh);
        go->AddComponent<MeshRenderer>(mat);
    };
    const MeshPtr capsule = primitives::Shared(PrimitiveType::Capsule);  // radius 0.5, height 2
    const MeshPtr sphere = primitives::Shared(PrimitiveType::Sphere);    // radius 0.5
    const MeshPtr box = primitives::Shared(PrimitiveType::Box);
    using namespace game::soldier;
    // The capsule is 2 high, so a y scale of half the length gives exactly the length. Raising it
    // by half the length puts its lower end at the bone's origin.
    add(rig.spine, capsule, body, {0, kTorsoLength * 0.5f, 0}, {0.2f, kTorsoLength * 0.5f, 0.16f});
    // The sphere's radius of 0.5 times 2 * kHeadRadius gives kHeadRadius, and the same offset
    // rests it on the bone's origin.
    add(rig.head, sphere, body, {0, kHeadRadius, 0}, Vec3(kHeadRadius * 2));
    // Limbs are shifted down by half their length, so the upper end stays at the joint and the
    // limb swings around it.
    for (Transform* arm : {rig.armL, rig.armR})
        add(arm, capsule, body, {0, -kArmLength * 0.5f, 0}, {0.08f, kArmLength * 0.5f, 0.08f});
    for (Transform* leg : {rig.legL, rig.legR})
        add(leg, capsule, body, {0, -kLegLength * 0.5f, 0}, {0.09f, kLegLength * 0.5f, 0.09f});
    // The sword points forward out of the fist.
    add(rig.swordHand, box, steel, {0, -0.02f, 0.2f}, {0.03f, 0.05f, 0.42f});
}

// A landscape window, so that the seven soldiers stand in one row.
class SoldierPoses : public UiPixels {
protected:
    WindowDesc Desc() const override {
        return {.title = "poses", .width = 1260, .height = 420, .vsync = false, .hidden = true};
    }
};

// Places seven rigs in a row, freezes each in one pose, labels it and takes a single picture of
// them all.
TEST_F(SoldierPoses, SoldierInEveryPoseSideBySide) {
    const char* poses[] = {"Idle", "DynIdle", "Sword Idle", "Running", "Victory", "Sword Attack", "Walking"};
    // Poses at a telling moment of their loop.
    const float moments[] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.35f, 0.25f};
    auto blue = MakeMaterial(Color(0.15f, 0.35f, 0.95f, 1), "Blue");
    auto steel = MakeMaterial(Color(0.8f, 0.82f, 0.9f, 1), "Steel");
    auto ground = MakeMaterial(Color(0.93f, 0.82f, 0.6f, 1), "Sand");
    GameObject* floor = GameObject::Create("Ground");
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->transform()->SetLocalScale({14, 0.1f, 4});
    floor->AddComponent<MeshFilter>(primitives::Shared(PrimitiveType::Box));
    floor->AddComponent<MeshRenderer>(ground);
    GameObject* light = GameObject::Create("Light");
    light->transform()->SetEulerAngles({50, 150, 0});
    light->AddComponent<Light>();

    // The camera stands at positive z and looks back, so positive x appears on the left.
    camera->transform()->SetPosition({0, 1.3f, 7.f});
    camera->transform()->LookAt(Vec3(0, 0.45f, 0));
    camera->fieldOfView = 30;
    camera->backgroundColor = Color(0.55f, 0.78f, 0.95f, 1);

    const int n = static_cast<int>(std::size(poses));
    std::vector<Vec3> heads;
    for (int i = 0; i < n; ++i) {
        GameObject* root = GameObject::Create(std::string("Soldier ") + poses[i]);
        // With n = 7 the offsets run from 3 * 1.15 = 3.45 for the first soldier down to -3.45 for
        // the last, centred on the origin.
        root->transform()->SetPosition({((n - 1) * 0.5f - i) * 1.15f, 0, 0});  // first on the left as seen
        root->transform()->SetEulerAngles({0, 150, 0});  // three-quarter view towards the camera
        game::soldier::Rig rig = game::soldier::BuildRig(root->transform());
        DressSoldier(rig, blue, steel);
        auto* anim = root->AddComponent<Animator>();
        // The controller comes before Play, which selects one of its states by name.
        anim->SetController(game::soldier::BodyController());
        anim->Play(poses[i], moments[i]);
        anim->speed = 0;  // hold the pose for the picture
        // The centre of the head sphere: one radius above the head bone, kept for the pixel check
        // after the capture.
        heads.push_back(rig.head->position() + Vec3(0, game::soldier::kHeadRadius, 0));
        Text* label = ui::CreateText("Label", canvas->transform(), poses[i], 20, {0, 0}, {170, 30});
        label->gameObject()->AddComponent<Outline>()->effectColor = Color::Black();
        // Projects a point 0.3 below the soldier's origin to the screen. The result can be used
        // directly as the label's position because canvas units are window pixels; the depth is
        // dropped.
        Vec3 under = camera->WorldToScreenPoint(root->transform()->position() + Vec3(0, -0.3f, 0));
        label->transform()->SetPosition({under.x, under.y, 0});
    }
    Capture();
    for (int i = 0; i < n; ++i) {
        Color c = At(Vec2(camera->WorldToScreenPoint(heads[static_cast<size_t>(i)])));
        // Lighting shifts the material's colour, so the test compares blue with red instead of
        // calling Near.
        EXPECT_GT(c.b, c.r + 0.2f) << poses[i] << ": the blue head is drawn";
    }
    Save("soldier-poses.png");
}

}  // namespace
