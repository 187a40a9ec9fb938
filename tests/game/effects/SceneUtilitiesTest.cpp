// Grass heights, slow motion and editing meshes hidden in play.

#include <gtest/gtest.h>

#include "game/effects/GrassRandomizer.h"
#include "game/effects/HideMeshRendererOnStart.h"
#include "game/effects/TimeSlow.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"
#include "support/Systems.h"

using namespace tt;
using namespace tt::game;

TEST(GrassRandomizer, BladesKeepWidthAndDepthAndGetAHeightFromThreeQuartersUp) {
    GameSystems systems{test::Only()};
    Engine& engine = systems.engine;
    // A fixed seed repeats the same heights on each run, so the check for a shorter blade cannot
    // fail by chance.
    Random::InitState(3);
    GameObject* tuft = GameObject::Create("Grass");
    for (int i = 0; i < 5; ++i)
        GameObject::Create("Blade", tuft->transform())->transform()->SetLocalScale({0.2f, 1, 0.3f});
    tuft->AddComponent<GrassRandomizer>();
    engine.Frame(1.f / 60);
    // The range checks alone would also pass if the heights were left at 1, so at least one blade
    // must have shrunk visibly.
    bool anyShorter = false;
    for (Transform* b : tuft->transform()->children()) {
        Vec3 s = b->localScale();
        EXPECT_FLOAT_EQ(s.x, 0.2f);
        EXPECT_FLOAT_EQ(s.z, 0.3f);
        EXPECT_GE(s.y, 0.75f);
        EXPECT_LE(s.y, 1.f);
        anyShorter |= s.y < 0.99f;
    }
    EXPECT_TRUE(anyShorter);
    // The turn is a whole number of degrees below 45, about the tuft's own z axis.
    Vec3 e = tuft->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_LT(e.z, 45.f);
    // The angle has been through a rotation and back, hence a tolerance instead of an exact whole
    // number.
    EXPECT_NEAR(e.z, std::round(e.z), 1e-2f);
}

TEST(TimeSlow, SlowsTheGameAndKeepsFiftyPhysicsStepsPerGameSecond) {
    GameSystems systems{test::Only()};
    Engine& engine = systems.engine;
    GameObject::Create("Slow")->AddComponent<TimeSlow>();
    engine.Frame(1.f / 60);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.05f);
    // The step is a fiftieth of the time scale, 0.05 / 50 = 0.001, so it shrinks along with the
    // clock.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.001f);
    // Read after the first frame, so the frame in which the slowdown took hold is not part of the
    // measurement.
    const float before = Time::time;
    // Sixty frames of 1/60 make one unscaled second, which should move the game clock by 1 x 0.05.
    for (int i = 0; i < 60; ++i) engine.Frame(1.f / 60);
    EXPECT_NEAR(Time::time - before, 0.05f, 1e-4f);
}

namespace {
// Counts enter callbacks on the marker. Hiding must switch off the renderer only, because a
// deactivated object would receive none.
struct Hits : Component {
    TT_COMPONENT(Hits)
public:
    int n = 0;
    void OnTriggerEnter(Collider&) override { ++n; }
};
}  // namespace

TEST(HideMeshRendererOnStart, HidesTheMeshButTheObjectStillTriggers) {
    GameSystems systems{test::Only({&SystemsOptions::physics})};
    Engine& engine = systems.engine;
    GameObject* marker = GameObject::Create("Marker");
    marker->AddComponent<MeshFilter>(primitives::Shared(PrimitiveType::Box));
    auto* r = marker->AddComponent<MeshRenderer>(MakeMaterial(Color::White()));
    auto* box = marker->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    auto* hits = marker->AddComponent<Hits>();
    marker->AddComponent<HideMeshRendererOnStart>();
    GameObject* other = GameObject::Create("Other");
    // Starts well clear of the marker, so the overlap begins only after the renderer has been
    // hidden.
    other->transform()->SetPosition({5, 0, 0});
    other->AddComponent<SphereCollider>()->SetTrigger(true);
    engine.Frame(0.02f);
    EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(marker->activeInHierarchy());
    other->transform()->SetPosition({0, 0, 0});
    // The overlap lasts through several frames, yet entering is reported once.
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    EXPECT_EQ(hits->n, 1);
}
