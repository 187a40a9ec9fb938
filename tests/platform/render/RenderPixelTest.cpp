#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/ShaderCache.h"
#include "platform/render/Window.h"
#include "platform/render/WindowLoop.h"
#include "platform/render/WorldOverlay.h"

#include <SDL.h>

namespace tt {
namespace {

using namespace testscene;

struct Rgb {
    float r, g, b;
    float Brightness() const { return (r + g + b) / 3; }
};

class RenderPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RenderSettings::Reset();
        // One window for the whole program: closing it unloads the GL driver, whose remaining
        // allocations would then show up as leaks with no module to name.
        static Window* shared = [] {
            auto w = Window::Open({.title = "render test", .vsync = false, .hidden = true});
            if (!w) {
                ADD_FAILURE() << w.ErrorMessage();
                return static_cast<Window*>(nullptr);
            }
            return w.Value().release();
        }();
        ASSERT_TRUE(shared);
        window_ = shared;
        engine_ = std::make_unique<Engine>();
        renderer_ = std::make_unique<RenderSystem>(*engine_, window_);
        ASSERT_FALSE(renderer_->isHeadless());
    }
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
    }
    void Capture() {
        engine_->Frame(1.f / 60.f);
        Result<ScreenImage> image = renderer_->ReadScreen();
        ASSERT_TRUE(image) << image.ErrorMessage();
        pixels_ = std::move(image.Value().rgba);
        width_ = image.Value().width;
        height_ = image.Value().height;
    }
    // Pixel at screen coordinates with y up, as Camera::WorldToScreenPoint gives.
    Rgb At(Vec2 p) const {
        int x = std::clamp(static_cast<int>(p.x), 0, width_ - 1);
        int y = std::clamp(height_ - 1 - static_cast<int>(p.y), 0, height_ - 1);
        const uint8_t* px = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f};
    }
    Rgb At(const Camera& cam, Vec3 world) const { return At(Vec2(cam.WorldToScreenPoint(world))); }

    Window* window_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RenderSystem> renderer_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

TEST_F(RenderPixelTest, SmallSceneShowsSkyGateTextAndShadow) {
    AddTiles(5, 6);
    auto blue = MakeMaterial(kBlue, "Blue");
    for (int i = 0; i < 6; ++i) AddSoldier(Vec3(2.5f + 0.4f * (i % 3), 0, 1.5f + 0.4f * (i / 3)), blue);
    // A tall block casting a shadow on open ground.
    auto crate = MakeMaterial(Color(0.6f, 0.4f, 0.2f, 1), "Crate");
    GameObject* caster =
        AddMesh("Caster", nullptr, primitives::Box(), crate, Vec3(1.5f, 1.5f, 3.5f), Vec3(0.8f));
    caster->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
    AddGate(Vec3(3, 0, 6.5f), 3.f, "+5");
    Light* light = AddLight(Vec3(60, 0, 0));  // straight down the +z axis, tilted 60 degrees
    light->shadowStrength = 0.8f;
    Camera* cam = AddCamera(Vec3(3, 6, -3.5f), Vec3(3, 0, 4));

    Capture();
    // The overlay's count is what the backend issued, which is what the frame predicts.
    EXPECT_GT(renderer_->stats().drawCalls, 0);
    EXPECT_NE(
        renderer_->DebugLine().find("  " + std::to_string(renderer_->stats().drawCalls) + " draw calls"),
        std::string::npos)
        << renderer_->DebugLine();
    const std::string shot = std::string(TT_SCREENSHOT_DIR) + "/render-test-scene.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    Status st = renderer_->CaptureScreenshot(shot);
    EXPECT_TRUE(st) << st.ErrorMessage();

    // The clear colour fills the top corner (beyond the last row of tiles).
    Rgb corner = At(Vec2(2, height_ - 3));
    EXPECT_NEAR(corner.r, kSky.r, 0.02f);
    EXPECT_NEAR(corner.g, kSky.g, 0.02f);
    EXPECT_NEAR(corner.b, kSky.b, 0.02f);

    // The gate panel, right of its text: blue-green over whatever lies behind.
    Rgb gate = At(*cam, Vec3(3 + 1.1f, 0.9f, 6.5f - 0.03f));
    EXPECT_GT(gate.g, gate.r + 0.2f) << gate.r << " " << gate.g << " " << gate.b;
    EXPECT_GT(gate.g, 0.4f);

    // White text pixels over the gate's centre: scan the label's box for near-white.
    Vec3 c = cam->WorldToScreenPoint(Vec3(3, 0.65f, 6.44f));
    int white = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -20; dx <= 20; ++dx) {
            Rgb p = At(Vec2(c.x + dx, c.y + dy));
            if (p.r > 0.85f && p.g > 0.85f && p.b > 0.85f) ++white;
        }
    EXPECT_GT(white, 20);

    // The shadow of the block lies along +z where the light goes; compare with ground beside it.
    Vec3 dir = light->transform()->forward();
    Vec3 top = caster->transform()->position();
    Vec3 shadowPoint = top + dir * ((0.001f - top.y) / dir.y);
    Rgb shaded = At(*cam, shadowPoint);
    Rgb beside = At(*cam, shadowPoint + Vec3(-1.2f, 0, 0));
    EXPECT_LT(shaded.Brightness(), beside.Brightness() * 0.8f)
        << shaded.Brightness() << " vs " << beside.Brightness();
    EXPECT_GT(beside.r, beside.b) << "sand beside the shadow";
}

TEST_F(RenderPixelTest, OverlayDrawsOnTopInSubmissionOrder) {
    AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0))->backgroundColor = Color(0, 0, 0, 1);
    DrawList2D& list = DrawList2D::Screen();
    list.AddQuad({Vec2(10, 10), Vec2(110, 110), Color(1, 0, 0, 1)});
    list.AddQuad({Vec2(60, 60), Vec2(160, 160), Color(0, 0, 1, 1)});
    Quad2D clipped{Vec2(200, 10), Vec2(300, 110), Color(0, 1, 0, 1)};
    clipped.clipRect = Vec4(200, 10, 50, 100);
    list.AddQuad(clipped);
    Quad2D half{Vec2(10, 200), Vec2(110, 300), Color(1, 1, 1, 1)};
    half.fill = 0.5f;
    list.AddQuad(half);
    Quad2D circle{Vec2(200, 200), Vec2(300, 300), Color(1, 1, 0, 1)};
    circle.sprite = static_cast<int>(Sprite2D::Circle);
    list.AddQuad(circle);
    Capture();
    EXPECT_TRUE(list.empty()) << "the render system clears the list after drawing";

    auto isColor = [](Rgb p, float r, float g, float b) {
        return std::fabs(p.r - r) < 0.05f && std::fabs(p.g - g) < 0.05f && std::fabs(p.b - b) < 0.05f;
    };
    EXPECT_TRUE(isColor(At(Vec2(30, 30)), 1, 0, 0));
    EXPECT_TRUE(isColor(At(Vec2(90, 90)), 0, 0, 1)) << "later quads cover earlier ones";
    EXPECT_TRUE(isColor(At(Vec2(220, 60)), 0, 1, 0));
    EXPECT_TRUE(isColor(At(Vec2(280, 60)), 0, 0, 0)) << "outside the clip rectangle";
    EXPECT_TRUE(isColor(At(Vec2(40, 250)), 1, 1, 1));
    EXPECT_TRUE(isColor(At(Vec2(90, 250)), 0, 0, 0)) << "beyond the fill amount";
    EXPECT_TRUE(isColor(At(Vec2(250, 250)), 1, 1, 0));
    EXPECT_TRUE(isColor(At(Vec2(205, 205)), 0, 0, 0)) << "the circle's corner is empty";
}

// A label marked to draw on top shows through the wall in front of it; an unmarked one does not.
TEST_F(RenderPixelTest, MarkedLabelShowsThroughTheWallInFrontOfIt) {
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0));
    cam->backgroundColor = Color(0, 0, 0, 1);
    auto unlit = [](Color c) {
        MaterialPtr m = MakeMaterial(c);
        m->EnableKeyword("UNLIT");
        return m;
    };
    AddMesh("Wall", nullptr, primitives::Box(), unlit(Color(1, 0, 0, 1)), Vec3(0, 0, 0), Vec3(6, 4, 0.2f));
    GameObject* marked = AddMesh("Marked", nullptr, primitives::Box(), unlit(Color(0, 0, 1, 1)),
                                 Vec3(-1, 0, 2), Vec3(1, 1, 0.05f));
    marked->AddComponent<WorldOverlay>();
    AddMesh("Plain", nullptr, primitives::Box(), unlit(Color(0, 1, 0, 1)), Vec3(1, 0, 2), Vec3(1, 1, 0.05f));
    Capture();
    Rgb onTop = At(*cam, Vec3(-1, 0, 2));
    Rgb hidden = At(*cam, Vec3(1, 0, 2));
    EXPECT_GT(onTop.b, 0.9f) << onTop.r << " " << onTop.g << " " << onTop.b;
    EXPECT_LT(onTop.r, 0.1f);
    EXPECT_GT(hidden.r, 0.9f) << "the wall covers the unmarked one";
    EXPECT_LT(hidden.g, 0.1f);
}

// A material with "_wind_dir" sways its vertices along it with time, more the higher they stand
// above the object's origin; the same mesh without it stays put.
TEST_F(RenderPixelTest, WindMaterialSwaysTheTopAndKeepsTheRoot) {
    Camera* cam = AddCamera(Vec3(0, 1, -6), Vec3(0, 1, 0));
    cam->backgroundColor = Color(0, 0, 0, 1);
    auto unlit = [](Color c) {
        MaterialPtr m = MakeMaterial(c);
        m->EnableKeyword("UNLIT");
        return m;
    };
    MaterialPtr windy = unlit(Color(0, 1, 0, 1));
    windy->SetVector("_wind_dir", Vec4(1, 0, 0, 0));
    // Stems 2 tall with their origins at mid-height: the bottom vertices stand below the pivot
    // and stay, the top ones sway, so the sides lean from the ground up.
    AddMesh("Windy", nullptr, primitives::Box(), windy, Vec3(-1, 1, 0), Vec3(0.2f, 2, 0.2f));
    AddMesh("Still", nullptr, primitives::Box(), unlit(Color(0, 0, 1, 1)), Vec3(1, 1, 0),
            Vec3(0.2f, 2, 0.2f));
    // Mean x in pixels of the pixels of one colour channel along a row at world height y.
    auto meanX = [&](float y, int channel) {
        const int row = static_cast<int>(cam->WorldToScreenPoint(Vec3(0, y, 0)).y);
        double sum = 0;
        int n = 0;
        for (int x = 0; x < width_; ++x) {
            Rgb p = At(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f));
            const float v = channel == 1 ? p.g : p.b;
            if (v > 0.5f) {
                sum += x;
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    };
    Capture();
    ASSERT_EQ(renderer_->lastFrame().instances.size(), 2u);
    int withWind = 0;
    for (const InstanceData& inst : renderer_->lastFrame().instances)
        withWind += renderer_->lastFrame().materials.at(inst.material).wind == Vec4(1, 0, 0, 0);
    EXPECT_EQ(withWind, 1) << "only the windy material's instance carries the wind";
    const double topBefore = meanX(1.8f, 1), rootBefore = meanX(0.1f, 1), stillBefore = meanX(1.8f, 2);
    engine_->Frame(0.7f);
    Capture();
    const double topAfter = meanX(1.8f, 1), rootAfter = meanX(0.1f, 1), stillAfter = meanX(1.8f, 2);
    ASSERT_GT(topBefore, 0);
    ASSERT_GT(stillBefore, 0);
    EXPECT_GT(std::fabs(topAfter - topBefore), 3.0) << topBefore << " -> " << topAfter;
    EXPECT_LT(std::fabs(rootAfter - rootBefore), 0.2 * std::fabs(topAfter - topBefore))
        << "rooted at the ground";
    EXPECT_EQ(stillAfter, stillBefore);
}

// A batch too large for one draw is drawn in slices: every instance lands where its own
// transform puts it, the last slice's as well as the first's.
TEST_F(RenderPixelTest, HugeBatchDrawsEveryInstanceAtItsOwnPlace) {
    Camera* cam = AddCamera(Vec3(0, 20, -0.01f), Vec3(0, 0, 0));
    cam->backgroundColor = Color(0, 0, 0, 1);
    MaterialPtr green = MakeMaterial(Color(0, 1, 0, 1));
    green->EnableKeyword("UNLIT");
    MeshPtr ball = primitives::Sphere();  // 768 triangles: 300 of them are several slices
    constexpr int kCols = 20, kRows = 15;
    auto place = [](int c, int r) { return Vec3((c - kCols / 2) * 0.6f, 0, (r - kRows / 2) * 0.6f); };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) AddMesh("Ball", nullptr, ball, green, place(c, r), Vec3(0.4f));
    Capture();
    ASSERT_EQ(renderer_->lastFrame().cameras.at(0).opaque.size(), 1u) << "one batch";
    int missing = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Rgb p = At(*cam, place(c, r));
            if (p.g < 0.9f) {
                ++missing;
                ADD_FAILURE() << "ball " << c << ", " << r << " not drawn";
            }
            const Rgb gap = At(*cam, place(c, r) + Vec3(0.3f, 0, 0.3f));
            EXPECT_LT(gap.g, 0.1f) << "between balls " << c << ", " << r;
        }
    EXPECT_EQ(missing, 0);
}

TEST_F(RenderPixelTest, ThousandsOfSpritesDrawEveryQuadAtItsOwnPlace) {
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0));
    cam->backgroundColor = Color(0, 0, 0, 1);
    constexpr int kSide = 80;  // 6,400 quads: more than one slice of queued work
    auto corner = [](int c, int r) { return Vec2(10 + c * 6, 10 + r * 6); };
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            DrawList2D::Screen().AddQuad({corner(c, r), corner(c, r) + Vec2(4), Color(0, 1, 0, 1)});
    Capture();
    int missing = 0, smeared = 0;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            missing += At(corner(c, r) + Vec2(2)).g < 0.9f;
            smeared += At(corner(c, r) + Vec2(5)).g > 0.1f;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(smeared, 0) << "a quad drawn off its place";
}

// A camera that asks for a depth texture gets its opaque depth each frame; one that does not
// gets none, and turning the request off frees it.
TEST_F(RenderPixelTest, DepthTextureOnlyForTheCameraThatAsks) {
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0));
    AddMesh("Near", nullptr, primitives::Box(), MakeMaterial(Color(1, 1, 1, 1)), Vec3(0, 0, 0), Vec3(1));
    Capture();
    EXPECT_FALSE(renderer_->lastFrame().cameras.at(0).wantsDepthTexture);
    Result<DepthImage> none = renderer_->ReadDepthTexture(0);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.ErrorMessage(), "camera 0 drew no depth texture in the last frame");

    cam->depthTextureMode = true;
    Capture();
    EXPECT_TRUE(renderer_->lastFrame().cameras.at(0).wantsDepthTexture);
    Result<DepthImage> depth = renderer_->ReadDepthTexture(0);
    ASSERT_TRUE(depth) << depth.ErrorMessage();
    const DepthImage& d = depth.Value();
    ASSERT_EQ(d.width, width_);
    ASSERT_EQ(d.height, height_);
    auto at = [&](Vec2 p) {  // y up, as WorldToScreenPoint
        const int x = std::clamp(static_cast<int>(p.x), 0, d.width - 1);
        const int y = std::clamp(d.height - 1 - static_cast<int>(p.y), 0, d.height - 1);
        return d.depth[static_cast<size_t>(y) * d.width + x];
    };
    // The box's front face at 4.5 units, in the projection's non-linear depth; nothing drawn is 1.
    const Mat4 proj = cam->projectionMatrix();
    const Vec4 clip = proj * Vec4(0, 0, -4.5f, 1);
    const float expected = clip.z / clip.w * 0.5f + 0.5f;
    EXPECT_NEAR(at(Vec2(cam->WorldToScreenPoint(Vec3(0, 0, -0.5f)))), expected, 1e-3f);
    EXPECT_FLOAT_EQ(at(Vec2(2, 2)), 1.f);

    cam->depthTextureMode = false;
    Capture();
    EXPECT_FALSE(renderer_->ReadDepthTexture(0));
}

// Resizing the window while playing: the screen size, the frame's viewport, the camera's aspect
// and the pixels read back all follow in the next frame, and listeners hear of it once.
TEST_F(RenderPixelTest, ResizedWindowResizesScreenFrameAndCamera) {
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0));
    const int startW = Screen::width, startH = Screen::height;
    std::vector<Vec2> heard;
    const auto token = Screen::Resized().Subscribe([&](int w, int h) { heard.emplace_back(w, h); });
    struct Size {
        int w, h;
    };
    for (Size s : {Size{300, 500}, Size{640, 400}, Size{startW, startH}}) {
        window_->SetSize(s.w, s.h);
        window_->PollEvents();
        Capture();
        EXPECT_EQ(Screen::width, s.w);
        EXPECT_EQ(Screen::height, s.h);
        EXPECT_EQ(width_, s.w);
        EXPECT_EQ(height_, s.h);
        EXPECT_EQ(renderer_->lastFrame().cameras.at(0).viewport, Vec4(0, 0, s.w, s.h));
        EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(s.w) / static_cast<float>(s.h));
    }
    Screen::Resized().Unsubscribe(token);
    EXPECT_EQ(heard, (std::vector<Vec2>{{300, 500}, {640, 400}, {startW, startH}}));
}

// The backend keeps its linked programs in the cache folder and takes them back at the next
// start; a stored program the driver refuses is compiled again and stored anew.
TEST_F(RenderPixelTest, ProgramsComeBackFromTheCacheAndARefusedOneIsRebuilt) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tt-program-cache-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    ShaderCache::SetFolder(folder);
    renderer_.reset();  // one engine at a time: each start below makes its own
    engine_.reset();
    auto start = [&] {
        Engine engine;
        RenderSystem renderer(engine, window_);
        return renderer.programsFromCache();
    };
    EXPECT_EQ(start(), 0) << "nothing stored yet";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    if (files.empty()) {
        ShaderCache::SetFolder({});
        engine_ = std::make_unique<Engine>();
        GTEST_SKIP() << "this driver offers no program binaries";
    }
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(start(), 4);

    // A stored program of the right name the driver cannot load.
    const std::string name = files[0].filename().string();
    const uint64_t key = std::stoull(name.substr(0, name.find('.')), nullptr, 16);
    ASSERT_TRUE(ShaderCache::Write(folder, key, ProgramBinary{0x1234, std::vector<uint8_t>(64, 7)}));
    EXPECT_EQ(start(), 3);
    Result<ProgramBinary> again = ShaderCache::Read(folder, key);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_NE(again.Value().bytes, std::vector<uint8_t>(64, 7)) << "stored anew from the compile";

    // The renderer still draws with programs that came from the cache.
    engine_ = std::make_unique<Engine>();
    renderer_ = std::make_unique<RenderSystem>(*engine_, window_);
    EXPECT_EQ(renderer_->programsFromCache(), 4);
    AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0))->backgroundColor = Color(0, 0, 0, 1);
    DrawList2D::Screen().AddQuad({Vec2(10, 10), Vec2(60, 60), Color(1, 0, 0, 1)});
    Capture();
    EXPECT_GT(At(Vec2(30, 30)).r, 0.9f);
    ShaderCache::SetFolder({});
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

TEST_F(RenderPixelTest, LoopEndsOnCloseAndWritesTimedScreenshot) {
    AddCamera(Vec3(0, 0, -5), Vec3(0, 0, 0));
    const std::string shot = (std::filesystem::temp_directory_path() / "tt_loop_shot.png").string();
    std::filesystem::remove(shot);
    WindowLoopOptions opt{
        .fixedDeltaTime = 0.1f, .maxFrames = 100, .screenshotPath = shot, .screenshotAt = 0.5f};
    EXPECT_EQ(RunWindowLoop(*engine_, *window_, *renderer_, opt), 0);
    EXPECT_EQ(Time::frameCount, 5);
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
    std::filesystem::remove(shot);

    opt.screenshotPath = "/nonexistent-dir/shot.png";
    opt.screenshotAt = 0;
    EXPECT_EQ(RunWindowLoop(*engine_, *window_, *renderer_, opt), 1);

    // The close button (SDL_QUIT) ends the loop before another frame runs.
    int frames = Time::frameCount;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(RunWindowLoop(*engine_, *window_, *renderer_, {.fixedDeltaTime = 1.f / 60.f, .maxFrames = 100}),
              0);
    EXPECT_EQ(Time::frameCount, frames);
    EXPECT_TRUE(window_->closeRequested());
    window_->CancelClose();
}

}  // namespace
}  // namespace tt

// The GL driver (Mesa's LLVM pipeline) and SDL's D-Bus link keep allocations until exit; they are
// not ours, and leak checks of this program should only report ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:"
           "libubsan.so\n";
}
