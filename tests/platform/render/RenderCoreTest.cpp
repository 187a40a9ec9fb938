/*
 * Checks the render layer without a window: mesh and material data, the registry of drawables,
 * camera projection, particles, the frames built by the null renderer, text measuring and the
 * font's atlas cache. The frame tests create an Engine and a RenderSystem, fill the scene through
 * the testscene helpers, run engine.Frame and then read lastFrame() and stats(). In that data a
 * batch names a mesh and a range of instances, and each instance refers to its material by index.
 * Screen size, the random sequence and the shared primitives are global, so tests set or restart
 * what they depend on.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Font.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestScene.h"

namespace tt {
namespace {

using namespace testscene;

// Every primitive is closed where it should be, wound outward and consistent with its normals.
TEST(PrimitivesTest, TrianglesFaceAlongTheirNormals) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vec3 size;
    };
    // Sizes are full extents. The capsule's 2 includes its round ends, and the plane lies flat in
    // x and z, so its height is 0.
    const Case cases[] = {
        {"box", primitives::Box(Vec3(1, 2, 3)), Vec3(1, 2, 3)},
        {"sphere", primitives::Sphere(0.5f), Vec3(1)},
        {"capsule", primitives::Capsule(0.5f, 2.f), Vec3(1, 2, 1)},
        {"cylinder", primitives::Cylinder(0.5f, 2.f), Vec3(1, 2, 1)},
        {"plane", primitives::Plane(Vec2(10), 4), Vec3(10, 0, 10)},
        {"quad", primitives::Quad(), Vec3(1, 1, 0)},
        {"rounded box", primitives::RoundedBox(Vec3(1, 0.5f, 2), 0.1f, 3), Vec3(1, 0.5f, 2)},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.normals().size(), m.vertices().size()) << c.name;
        EXPECT_TRUE(math::Approximately(m.bounds().size(), c.size, 1e-4f)) << c.name;
        int disagree = 0;
        for (size_t t = 0; t < m.triangles().size(); t += 3) {
            Vec3 a = m.vertices()[m.triangles()[t]], b = m.vertices()[m.triangles()[t + 1]],
                 d = m.vertices()[m.triangles()[t + 2]];
            // The cross product points to the side from which a, b, d run counter-clockwise. Its
            // length is twice the triangle's area, so it is close to zero for the slivers skipped
            // below.
            Vec3 face = glm::cross(b - a, d - a);
            Vec3 n = m.normals()[m.triangles()[t]] + m.normals()[m.triangles()[t + 1]] +
                     m.normals()[m.triangles()[t + 2]];
            // A dot product of exactly 0 also counts as a disagreement, so a normal lying in the
            // triangle's own plane fails too.
            if (glm::length(face) > 1e-6f && glm::dot(face, n) <= 0) ++disagree;  // skip pole slivers
        }
        EXPECT_EQ(disagree, 0) << c.name;
    }
    // Compares the pointers: asking twice for a shared primitive must return one mesh, not two
    // equal ones.
    EXPECT_EQ(primitives::Shared(PrimitiveType::Box), primitives::Shared(PrimitiveType::Box));
}

TEST(MeshTest, RewrittenVerticesGetNewNormalsBoundsAndVersion) {
    MeshPtr m = primitives::Plane(Vec2(2), 1);
    uint32_t v0 = m->version();
    std::vector<Vec3> verts = m->vertices();
    for (Vec3& v : verts) v = Vec3(v.x, v.z, 0);  // stand the plane up, facing -z or +z
    // Normals and bounds are derived from the vertices, so they are recalculated after the new
    // ones are set. The corner (1, 0, -1) becomes (1, -1, 0), which turns the size from (2, 0, 2)
    // into (2, 2, 0).
    m->SetVertices(verts);
    m->RecalculateNormals();
    m->RecalculateBounds();
    EXPECT_GT(m->version(), v0);
    EXPECT_TRUE(math::Approximately(m->bounds().size(), Vec3(2, 2, 0)));
    // Only the axis is checked, since the sign depends on how the triangles are wound.
    for (const Vec3& n : m->normals()) EXPECT_NEAR(std::fabs(n.z), 1.f, 1e-5f);
    m->RecalculateTangents();
    EXPECT_EQ(m->tangents().size(), verts.size());
}

TEST(MaterialTest, InstanceCopyLeavesSharedMaterialAlone) {
    Engine engine;
    auto shared = MakeMaterial(Color(1, 0, 0, 1), "Red");
    GameObject* a = AddMesh("A", nullptr, primitives::Shared(PrimitiveType::Box), shared, Vec3(0));
    GameObject* b = AddMesh("B", nullptr, primitives::Shared(PrimitiveType::Box), shared, Vec3(0));
    MeshRenderer* ra = a->GetComponent<MeshRenderer>();
    MeshRenderer* rb = b->GetComponent<MeshRenderer>();

    // The first call to material() gives this renderer a copy of its own. From then on both
    // material() and sharedMaterial() lead to that copy, while the other renderer still holds the
    // shared one.
    const MaterialPtr& own = ra->material();
    own->color = Color(0, 1, 0, 1);
    own->EnableKeyword("_EMISSION");
    own->SetVector("_EmissionColor", Vec4(1, 1, 0, 0));
    EXPECT_EQ(ra->material(), own) << "the copy is made once";
    EXPECT_EQ(shared->color, Color(1, 0, 0, 1));
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(rb->sharedMaterial(), shared);

    shared->SetFloat("_EdgeWidth", 0.1f);  // through sharedMaterial: every user sees it
    EXPECT_EQ(rb->sharedMaterial()->GetFloat("_EdgeWidth"), 0.1f);
    // A property that was never set reads as 0 instead of failing.
    EXPECT_EQ(shared->GetFloat("_Missing"), 0.f);

    // A clone of a renderer with its own material gets its own copy again.
    GameObject* c = Instantiate(*a);
    // Read through sharedMaterial(), which makes no copy. A pointer different from the original's
    // therefore shows that cloning itself made the copy, with the changed colour in it.
    MaterialPtr cloneMat = c->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_NE(cloneMat, own);
    EXPECT_EQ(cloneMat->color, Color(0, 1, 0, 1));
}

// Each clone of a drawable is registered on its own, and stays drawn when its original is hidden.
template <class T>
void ExpectCloneRegisteredOnItsOwn() {
    Engine engine;
    GameObject* original = GameObject::Create("original");
    T* first = original->AddComponent<T>();
    // A reference to the live list, so the later size and counts see what cloning and hiding do to
    // it. The size taken next already includes the original.
    auto& items = RenderRegistry<T>::items();
    const size_t before = items.size();
    T* second = Instantiate(*original)->template GetComponent<T>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(items.size(), before + 1);
    original->SetActive(false);
    // Counted by pointer, so hiding the original must remove its own entry exactly, and a clone
    // registered twice would show up as 2.
    EXPECT_EQ(std::count(items.begin(), items.end(), first), 0);
    EXPECT_EQ(std::count(items.begin(), items.end(), second), 1);
}

TEST(RenderRegistryTest, ClonesOfEveryDrawableKindAreRegisteredOnTheirOwn) {
    ExpectCloneRegisteredOnItsOwn<Camera>();
    ExpectCloneRegisteredOnItsOwn<Light>();
    ExpectCloneRegisteredOnItsOwn<LineRenderer>();
    ExpectCloneRegisteredOnItsOwn<TextMesh>();
    ExpectCloneRegisteredOnItsOwn<MeshRenderer>();
    ExpectCloneRegisteredOnItsOwn<ParticleSystem>();
}

TEST(CameraTest, ScreenPointsAndRaysAgree) {
    Engine engine;
    Screen::width = 540;
    Screen::height = 960;
    // The camera looks at (1, 0, 3), so that point must land in the middle of the 540 by 960
    // screen, at (270, 480), as checked at the end.
    Camera* cam = AddCamera(Vec3(1, 5, -4), Vec3(1, 0, 3));
    EXPECT_EQ(Camera::main(), cam);
    const Vec3 points[] = {Vec3(1, 0, 3), Vec3(3, 1, 6), Vec3(-2, 0.5f, 1)};
    for (Vec3 p : points) {
        Vec3 s = cam->WorldToScreenPoint(p);
        // The z of a screen point is the depth along the camera's forward axis, not the straight
        // distance to the point. ScreenToWorldPoint needs it to find the way back, while the ray
        // uses x and y alone.
        EXPECT_NEAR(s.z, glm::dot(p - cam->transform()->position(), cam->transform()->forward()), 1e-4f);
        Ray r = cam->ScreenPointToRay(Vec2(s));
        Vec3 toP = math::Normalized(p - r.origin);
        // A cosine above 0.99999 allows about a quarter of a degree between the ray and the
        // direction to the point.
        EXPECT_GT(glm::dot(toP, r.direction), 0.99999f);
        EXPECT_TRUE(math::Approximately(cam->ScreenToWorldPoint(s), p, 1e-3f));
    }
    Vec3 centre = cam->WorldToScreenPoint(Vec3(1, 0, 3));
    EXPECT_NEAR(centre.x, 270, 0.01f);
    EXPECT_NEAR(centre.y, 480, 0.01f);
    // The main camera is found by its tag, so without the tag there is none, even though this
    // camera still exists.
    cam->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(ParticleSystemTest, BurstFallsAndLeavesDecals) {
    Engine engine;
    GameObject* go = GameObject::Create("Splash");
    go->transform()->SetPosition(Vec3(0, 1, 0));
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->bursts = {{0.f, 30}, {0.5f, 5}};
    ps->startLifetime = Vec2(5, 5);
    ps->leaveDecal = true;
    ps->decalLifetime = 1.f;
    ps->stopAction = ParticleStopAction::Destroy;
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    // Ten more steps bring the time to 1.1 s, past the second burst but well short of the 5 s
    // lifetime. Drops that have landed still count as particles, hence 30 + 5.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 35) << "the second burst at 0.5 s";
    // Playing ends with the emission, not with the last particle: all 35 are still there.
    EXPECT_FALSE(ps->isPlaying());
    int decals = 0;
    for (const Particle& p : ps->particles())
        if (p.isDecal) {
            ++decals;
            EXPECT_EQ(p.position.y, 0.f);
        }
    EXPECT_GT(decals, 0);
    // Only 4.1 s have passed by the end of this loop, less than the 5 s lifetime. The count can
    // reach 0 only because landed drops become decals and then follow the 1 s decal lifetime.
    for (int i = 0; i < 30; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(go->isDestroyed()) << "stop action";
}

TEST(ParticleSystemTest, ContinuousRateAndOwnRandomSequence) {
    Engine engine;
    Random::InitState(7);
    float expected = Random::value();
    // Restarting the seed makes `expected` the next value again. If the particle system drew even
    // one number from the game's sequence, the comparison at the end would see a later value.
    Random::InitState(7);
    ParticleSystem* ps = GameObject::Create("Grass")->AddComponent<ParticleSystem>();
    ps->bursts.clear();
    ps->rateOverTime = 50;
    ps->looping = true;
    // With a lifetime of 100 s nothing dies during the test, so the count equals what was emitted.
    ps->startLifetime = Vec2(100, 100);
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
    // Sixty steps of 1/60 s at 50 a second make 50; one more or less is accepted because the steps
    // add up with rounding.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    EXPECT_EQ(Random::value(), expected) << "effects must not consume the game's random numbers";
}

// The null renderer keeps the same figures the GL renderer would draw with.
TEST(NullRendererTest, CountsBatchesAndDrawCallsWithoutAContext) {
    Time::Reset();
    Engine engine;
    RenderSystem renderer(engine, nullptr);
    ASSERT_TRUE(renderer.isHeadless());
    renderer.buildHeadlessFrames = true;
    AddTiles(4, 4);
    auto blue = MakeMaterial(kBlue);
    // The soldiers share one material and stand 0.3 apart. Only the first is made the leader,
    // which is why the shadow pass below holds so few batches.
    for (int i = 0; i < 10; ++i) AddSoldier(Vec3(1 + 0.3f * static_cast<float>(i), 0, 2), blue, i == 0);
    AddGate(Vec3(2, 0, 5), 3, "X2");
    AddLight();
    AddCamera(Vec3(2, 6, -4), Vec3(2, 0, 3));
    GameObject* line = GameObject::Create("Line");
    line->AddComponent<LineRenderer>()->SetPositions({Vec3(0, 0.1f, 0), Vec3(1, 0.1f, 1), Vec3(2, 0.1f, 1)});
    DrawList2D::Screen().AddText({Vec2(10, 10), "LEVEL 3", 32, Color::White()});
    engine.Frame(1.f / 60.f);

    const RenderStats& s = renderer.stats();
    const FrameData& f = renderer.lastFrame();
    // Opaque: tile box, head sphere, limb capsule, sword box, gate post box; transparent panel.
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_EQ(f.cameras[0].opaque.size(), 5u) << "meshes shared across colours batch together";
    EXPECT_EQ(f.cameras[0].transparent.size(), 1u);
    // Sixteen tiles, seven renderers for each of ten soldiers and three for the gate: 89 renderers
    // in all, drawn in just six batches by the camera.
    EXPECT_EQ(s.renderers, 16 + 10 * 7 + 3);
    EXPECT_EQ(f.shadowCasters.size(), 3u) << "only the leader's three meshes cast";
    EXPECT_FALSE(f.cameras[0].worldSprites.empty()) << "blob shadows";
    EXPECT_FALSE(f.cameras[0].text.empty());
    // Three points make two segments, at six entries a segment.
    EXPECT_EQ(f.cameras[0].lines.size(), 12u);
    EXPECT_FALSE(f.overlay.empty());
    EXPECT_EQ(s.drawCalls, 3 + 5 + 1 + 3 + 1);  // shadows, opaque, transparent, sprites/lines/text, overlay
    // The two spaces in front of the number keep a larger one that ends in 13, such as 113, from
    // matching.
    EXPECT_NE(renderer.DebugLine().find("  13 draw calls"), std::string::npos) << renderer.DebugLine();
    // Building the frame empties the screen's draw list, so text has to be added again for every
    // frame in which it should appear.
    EXPECT_TRUE(DrawList2D::Screen().empty());

    // Without a window a screenshot returns an error that says why, and the call itself is
    // harmless to make.
    Status shot = renderer.CaptureScreenshot("/tmp/never.png");
    EXPECT_FALSE(shot);
    EXPECT_NE(shot.ErrorMessage().find("needs a window"), std::string::npos);

    // Disabling a renderer or its object takes it out of the frame.
    auto gates = FindObjectsOfType<TextMesh>();
    ASSERT_EQ(gates.size(), 1u);
    // The gate's label is the only TextMesh in the scene. Switching off its parent hides the label
    // and the transparent panel together, but this shows only after another frame has been built.
    gates[0]->transform()->parent()->gameObject()->SetActive(false);
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(renderer.lastFrame().cameras[0].transparent.empty());
    EXPECT_TRUE(renderer.lastFrame().cameras[0].text.empty());
}

// Renderers of several meshes interleaved in the scene: each batch holds exactly its own mesh's
// instances, in scene order, in the camera pass and in the shadow pass alike, and instances of
// one material share its entry.
TEST(NullRendererTest, InterleavedMeshesBatchInSceneOrder) {
    Engine engine;
    RenderSystem renderer(engine, nullptr);
    renderer.buildHeadlessFrames = true;
    AddLight();
    AddCamera(Vec3(0, 2, -12), Vec3(0, 0, 0));
    const MeshPtr meshes[] = {primitives::Box(), primitives::Box(Vec3(2)), primitives::Box(Vec3(3))};
    auto mat = MakeMaterial(kBlue);
    const int perMesh = 7;
    // Object k sits at x = k / 1000 and y = its mesh.
    for (int k = 0; k < 3 * perMesh; ++k) {
        // For k from 0 this gives 0, 2, 1, 0, 0, 2, 1, 0 and so on. The 21 objects fall 11, 5 and
        // 5 on meshes 0, 1 and 2, so the checks below rely on the total and not on equal shares.
        const int mesh = (k * 5 + k / 4) % 3;  // interleaved irregularly
        GameObject* go = AddMesh("Box", nullptr, meshes[mesh], mat,
                                 Vec3(0.001f * static_cast<float>(k), mesh, 0), Vec3(0.2f));
        go->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
        // Object 3 alone does not receive shadows. This must add a second material entry without
        // splitting its mesh's batch or disturbing the order.
        go->GetComponent<MeshRenderer>()->receiveShadows = k != 3;
    }
    engine.Frame(1.f / 60.f);
    const FrameData& f = renderer.lastFrame();
    // One material drawn with and without received shadows: two entries the instances share.
    ASSERT_EQ(f.materials.size(), 2u);
    int receiving = 0;
    for (const Batch& b : f.cameras.at(0).opaque)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            const MaterialData& m = f.materials.at(f.instances.at(i).material);
            EXPECT_EQ(m.color, Vec4(kBlue.r, kBlue.g, kBlue.b, kBlue.a));
            // The flag is 1 for a material that receives shadows, and the comparison adds 1 or 0.
            // Of 21 instances 20 must have it.
            receiving += m.params.z == 1.f;
        }
    EXPECT_EQ(receiving, 3 * perMesh - 1);
    for (const std::vector<Batch>* batches : {&f.cameras.at(0).opaque, &f.shadowCasters}) {
        int seen = 0;
        for (const Batch& b : *batches) {
            // Finds which of the three meshes the batch draws; that index is also the y at which
            // its objects were placed.
            const auto mesh = std::find_if(std::begin(meshes), std::end(meshes),
                                           [&](const MeshPtr& m) { return m.get() == b.mesh; });
            ASSERT_NE(mesh, std::end(meshes));
            const float y = static_cast<float>(mesh - std::begin(meshes));
            // Starts below the smallest x, which is 0, and starts again for each batch, because
            // scene order is kept within a batch and not across batches.
            float lastX = -1;
            for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
                // Matrices are stored by column, so column 3 is the translation. The y values 0, 1
                // and 2 are exact as floats and can be compared directly.
                const Vec4 at = f.instances.at(i).model[3];
                EXPECT_EQ(at.y, y) << "an instance of another mesh";
                EXPECT_GT(at.x, lastX) << "out of scene order";
                lastX = at.x;
            }
            seen += static_cast<int>(b.instanceCount);
        }
        // The checks inside the loop look only at instances that are present; the total shows that
        // none was dropped or drawn twice.
        EXPECT_EQ(seen, 3 * perMesh);
    }
}

// Tiny on screen the shared round meshes draw a coarser stand-in of the same size, in the camera
// pass and in the shadow pass; larger, and for game code, they stay what they are.
TEST(NullRendererTest, SmallRoundMeshesDrawTheirLowDetailStandIn) {
    Engine engine;
    RenderSystem renderer(engine, nullptr);
    renderer.buildHeadlessFrames = true;
    AddLight();
    AddCamera(Vec3(0, 0, 0), Vec3(0, 0, 1));
    struct Case {
        PrimitiveType type;
        float scale;  // at 6 units from the camera: 1 is hundreds of pixels, 0.02 a few
        bool lowDetail;
    };
    const Case cases[] = {{PrimitiveType::Capsule, 1, false},
                          {PrimitiveType::Capsule, 0.02f, true},
                          {PrimitiveType::Sphere, 1, false},
                          {PrimitiveType::Sphere, 0.02f, true}};
    for (const Case& c : cases) {
        const MeshPtr shared = primitives::Shared(c.type);
        const Mesh* coarse = shared->lowDetail();
        ASSERT_NE(coarse, nullptr);
        EXPECT_LT(coarse->triangles().size(), shared->triangles().size() / 3);
        EXPECT_TRUE(math::Approximately(coarse->bounds().size(), shared->bounds().size(), 1e-4f));
        GameObject* go = AddMesh("Round", nullptr, shared, MakeMaterial(kBlue), Vec3(0, 0, 6), Vec3(c.scale));
        go->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
        engine.Frame(1.f / 60.f);
        const FrameData& f = renderer.lastFrame();
        const Mesh* expected = c.lowDetail ? coarse : shared.get();
        ASSERT_EQ(f.cameras.at(0).opaque.size(), 1u);
        EXPECT_EQ(f.cameras[0].opaque[0].mesh, expected) << c.scale;
        EXPECT_EQ(go->GetComponent<MeshRenderer>()->mesh(), shared.get()) << "the renderer keeps its mesh";
        ASSERT_EQ(f.shadowCasters.size(), 1u);
        EXPECT_EQ(f.shadowCasters[0].mesh, expected) << c.scale;
        // The frame after Destroy takes the object out of the scene. Otherwise the next case would
        // find two objects where it expects a single batch.
        Destroy(go);
        engine.Frame(1.f / 60.f);
    }
    // A changed mesh has no stand-in that matches it any more.
    MeshPtr own = primitives::Capsule();
    own->SetLowDetail(primitives::Capsule(0.5f, 2.f, 8, 2), primitives::kLowDetailPixels);
    EXPECT_EQ(&own->ForPixels(1), own->lowDetail());
    EXPECT_EQ(&own->ForPixels(primitives::kLowDetailPixels), own.get());
    own->SetVertices(own->vertices());
    EXPECT_EQ(own->lowDetail(), nullptr);
    EXPECT_EQ(&own->ForPixels(1), own.get());
}

TEST(FontTest, MeasuresLinesAndWidths) {
    const Font& font = Font::Default();
    ASSERT_TRUE(font.loaded());
    Vec2 one = MeasureText("X3", 32);
    EXPECT_NEAR(one.y, 32, 1e-3f);
    // Doubling the text may differ by up to 1 from twice the width, which leaves room for spacing
    // where the halves meet. Doubling the size, checked next, has to scale almost exactly.
    EXPECT_NEAR(MeasureText("X3X3", 32).x, 2 * one.x, 1.0f);
    EXPECT_NEAR(MeasureText("X3", 64).x, 2 * one.x, 1e-3f);
    Vec2 two = MeasureText("X3\nLEVEL", 32);
    // The first line counts as the text size, and each further line adds the font's line height.
    EXPECT_NEAR(two.y, 32 + font.LineHeight(32), 1e-3f);
    EXPECT_GT(two.x, one.x);
    EXPECT_EQ(MeasureText("", 32), Vec2(0));
    // The two bytes are the UTF-8 form of the division sign. The literal is split because a hex
    // escape takes every hex digit that follows, so a 2 directly after it would become part of the
    // escape.
    EXPECT_GT(MeasureText("\xC3\xB7"
                          "2",
                          32)
                  .x,
              MeasureText("2", 32).x)
        << "the division sign has a glyph";
    EXPECT_GT(MeasureText("\xFF", 32).x, 0.f) << "invalid UTF-8 shows the replacement glyph";

    const std::string notAFont = TT_SOURCE_DIR "/content/README.md";
    // One path cannot be opened and the other opens but holds no font. Each must give its own
    // exact message and leave the font unloaded.
    const struct {
        std::string path;
        std::string error;
    } broken[] = {{"/nonexistent.ttf", "cannot open /nonexistent.ttf"},
                  {notAFont, notAFont + ": not a TrueType font"}};
    for (const auto& b : broken) {
        Font f;
        Status st = f.Load(b.path);
        EXPECT_FALSE(st) << b.path;
        EXPECT_EQ(st.ErrorMessage(), b.error);
        EXPECT_FALSE(f.loaded());
    }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The baked atlas kept in a cache file: reused while it matches the font, baked again otherwise.
TEST(FontAtlasCache, ReusedWhileItMatchesAndBakedAgainOtherwise) {
    // The process id in the name keeps test runs at the same time apart, and a folder left from an
    // earlier run with the same id is removed first.
    const auto dir = std::filesystem::temp_directory_path() / ("tt-font-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto cache = dir / "atlas.cache";
    const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Loaded without a cache path, so this is a fresh bake to compare the others with.
    Font baked;
    ASSERT_TRUE(baked.Load(Font::kDefaultPath));
    auto sameAsBaked = [&](const Font& f) {
        return f.atlas() == baked.atlas() && f.atlasHeight() == baked.atlasHeight() &&
               f.Measure("Troop Train 1234 \xC3\x97", 32) == baked.Measure("Troop Train 1234 \xC3\x97", 32);
    };
    // Reads the whole cache, lets `change` edit the bytes in place and writes them back. The input
    // is closed before the file is truncated, and the temporary output stream closes at the end of
    // its statement, so the next load sees the complete result.
    auto damage = [&](auto&& change) {
        std::ifstream in(cache, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(bytes);
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << bytes;
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        const char* font;
        bool fromCache;
    };
    // The order matters, as each step starts from the cache the previous one left. There is room
    // for one font only: loading the other font replaces the entry, so going back bakes again, and
    // the load after that is served from the file. The flipped byte leaves the length unchanged,
    // so a size check alone would not notice it.
    const Step steps[] = {
        {"no cache yet", [] {}, Font::kDefaultPath, false},
        {"the cache just written", [] {}, Font::kDefaultPath, true},
        {"cut short", [&] { damage([](std::string& b) { b.resize(b.size() / 2); }); }, Font::kDefaultPath,
         false},
        {"rewritten after the cut", [] {}, Font::kDefaultPath, true},
        {"one atlas byte flipped", [&] { damage([](std::string& b) { b[b.size() / 2] ^= 0x5A; }); },
         Font::kDefaultPath, false},
        {"another font file", [] {}, other.c_str(), false},
        {"back to the game font", [] {}, Font::kDefaultPath, false},
        {"and kept", [] {}, Font::kDefaultPath, true},
    };
    for (const Step& s : steps) {
        s.before();
        Font f;
        Status st = f.Load(s.font, cache);
        ASSERT_TRUE(st) << s.what << ": " << st.ErrorMessage();
        EXPECT_EQ(f.atlasFromCache(), s.fromCache) << s.what;
        // The other font has a different atlas, so only loads of the game font are compared with
        // the fresh bake.
        if (std::string(s.font) == Font::kDefaultPath) {
            EXPECT_TRUE(sameAsBaked(f)) << s.what;
        }
    }

    // A cache that cannot be written costs nothing but the bake.
    Font f;
    // The folder `missing` is never created, so the cache can be neither read nor written there.
    // The load must still succeed.
    ASSERT_TRUE(f.Load(Font::kDefaultPath, dir / "missing" / "atlas.cache"));
    EXPECT_FALSE(f.atlasFromCache());
    EXPECT_TRUE(sameAsBaked(f));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tt
