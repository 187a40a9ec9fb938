// Virtual cameras and the brain: live choice, blends, follow damping, extensions, noise.

#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraExtension.h"
#include "platform/camera/CameraRecomposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

// Pins the world x of the camera after the body stage, as the game's axis locks do.
class PinX : public CameraExtension {
    TT_COMPONENT(PinX)
public:
    float x = 0;
    // Grows by one entry per stage and is not cleared between frames, so a test has to compare it
    // after a single step.
    std::vector<CameraStage> stages;
    void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& s, float) override {
        stages.push_back(stage);
        // Pinning in the body stage, before the aim is worked out, lets the later stages start
        // from the pinned position.
        if (stage == CameraStage::Body) s.position.x = x;
    }
};

class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
    }
    // The camera is enabled as soon as it is added, so the order of these calls decides ties
    // between equal priorities.
    VirtualCamera* MakeVcam(const char* name, Vec3 position, int priority, float fov = 60) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    Vec3 MainPos() const { return brain->transform()->position(); }

    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(Rig, HighestPriorityIsLiveAndTheMostRecentlyEnabledWinsATie) {
    VirtualCamera* a = MakeVcam("A", {0, 0, 0}, 10);
    VirtualCamera* b = MakeVcam("B", {1, 0, 0}, 10);
    VirtualCamera* c = MakeVcam("C", {2, 0, 0}, 5);
    // With a cut, a change of camera shows in full on the next frame, so no blend blurs the
    // position check at the end.
    brain->blendCurve = BlendCurve::Cut;
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);  // re-enabled: now the most recent of priority 10
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(a->IsLive());
    EXPECT_FALSE(b->IsLive());
    c->priority = 20;
    Step();
    // A priority written at run time is picked up by the next frame and outranks how recently a
    // camera was enabled.
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    c->SetEnabled(false);
    b->SetEnabled(false);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_EQ(MainPos(), Vec3(0, 0, 0));
}

TEST_F(Rig, BrainBlendsFromOneCameraToTheNext) {
    VirtualCamera* a = MakeVcam("A", {0, 0, 0}, 10, 40);
    VirtualCamera* b = MakeVcam("B", {10, 0, 0}, 10, 80);
    // Only A may be on in the first frame; otherwise B, enabled later at the same priority, would
    // be live at once.
    b->gameObject()->SetActive(false);
    brain->defaultBlend = 1.f;
    brain->blendCurve = BlendCurve::Linear;
    std::vector<VirtualCamera*> activated;
    brain->cameraActivated.Subscribe([&](VirtualCamera* in, VirtualCamera*) { activated.push_back(in); });
    Step();
    EXPECT_EQ(MainPos(), Vec3(0, 0, 0)) << "the first camera is a cut";
    EXPECT_FALSE(brain->IsBlending());

    // The game's camera switch: every camera off, then the new one on.
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    // Frames are counted from the row before, so the rows stand at 1, 5, 9 and 10 frames of a
    // one-second blend. With t in seconds, x is 10t and the field of view 40 + 40t: t = 0.5 gives
    // 5 and 60.
    struct Expect {
        int frames;
        float x, fov;
    };
    // The switch frame starts the blend at 0.1 s, then 0.1 s a frame.
    for (Expect e : {Expect{1, 1, 44}, Expect{4, 5, 60}, Expect{4, 9, 76}, Expect{1, 10, 80}}) {
        Step(e.frames);
        EXPECT_NEAR(MainPos().x, e.x, 1e-3f);
        EXPECT_NEAR(camera->fieldOfView, e.fov, 1e-3f);
    }
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(activated, (std::vector<VirtualCamera*>{a, b}));

    // Ease in and out: a quarter of the time covers 15.625% of the way.
    brain->blendCurve = BlendCurve::EaseInOut;
    b->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    Step(2);
    EXPECT_NEAR(MainPos().x, 10 - 10 * 0.104f, 1e-3f);  // t = 0.2: 3t^2 - 2t^3 = 0.104
    // Switching back mid-blend starts from the view on screen, without a jump.
    const float onScreen = MainPos().x;
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    // The step is tiny so that the new blend has hardly moved. Its start is then visible: about
    // 8.96, the view on screen, and not 0, where camera A itself stands.
    Step(1, 0.001f);
    EXPECT_NEAR(MainPos().x, onScreen, 0.01f);
    Step(20);
    EXPECT_NEAR(MainPos().x, 10, 1e-3f);
}

TEST_F(Rig, FollowAppliesTheOffsetWithDampingPerAxis) {
    GameObject* target = GameObject::Create("Train");
    VirtualCamera* v = MakeVcam("Player", {0, 0, 0}, 10);
    v->follow = target->transform();
    v->followOffset = {0, 8, -6};
    // Damping is the time in seconds in which 99% of the gap is closed; 0 means no lag at all.
    v->damping = {0, 1, 0.5f};  // x rigid, y and z loose
    Step();
    EXPECT_TRUE(math::Approximately(MainPos(), Vec3(0, 8, -6), 1e-4f)) << "snaps on its first frame";

    target->transform()->SetPosition({4, 2, 10});
    Step(1, 0.1f);
    Vec3 p = v->transform()->position();
    EXPECT_NEAR(p.x, 4, 1e-4f);
    // 4.60517 is ln 100, so after one full damping time exp leaves 1% of the gap. Here 0.1 s of 1
    // s closes about 37% of a gap of 2, which puts y near 8.74.
    EXPECT_NEAR(p.y, 8 + 2 * (1 - std::exp(-4.60517f * 0.1f)), 1e-4f);
    // With half the damping the same 0.1 s counts double, hence 0.2: about 60% of the gap of 10 is
    // closed and z comes near 0.02.
    EXPECT_NEAR(p.z, -6 + 10 * (1 - std::exp(-4.60517f * 0.2f)), 1e-4f);
    Step(10, 0.1f);  // a second: y within 1% of the gap, z well within
    EXPECT_NEAR(v->transform()->position().y, 10, 0.02f * 1.01f);
    EXPECT_NEAR(v->transform()->position().z, 4, 1e-3f);

    // Bound to the target, the offset turns with it.
    v->bindingMode = BindingMode::LockToTarget;
    v->damping = Vec3(0);
    target->transform()->SetRotation(math::Euler(0, 90, 0));
    Step();
    // A yaw of 90 degrees turns the offset (0, 8, -6) into (-6, 8, 0). Added to the target at (4,
    // 2, 10), it gives (-2, 10, 10).
    EXPECT_TRUE(math::Approximately(v->transform()->position(), Vec3(4 - 6, 10, 10), 1e-3f));
}

TEST_F(Rig, ExtensionsRunAfterEachStageAndTheBodyLockHoldsTheAim) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({5, 0, 10});
    VirtualCamera* v = MakeVcam("Bonus", {0, 0, 0}, 10);
    v->follow = target->transform();
    v->lookAt = target->transform();
    v->followOffset = {0, 5, -10};
    v->damping = Vec3(0);
    auto* pin = v->gameObject()->AddComponent<PinX>();
    pin->x = 7.43f;
    Step();
    // One frame has to run the four stages once each and in this order.
    EXPECT_EQ(pin->stages, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim, CameraStage::Noise,
                                                     CameraStage::Finalize}));
    EXPECT_NEAR(MainPos().x, 7.43f, 1e-5f);
    // Aimed from the pinned position at the target.
    Vec3 toTarget = math::Normalized(target->transform()->position() - MainPos());
    EXPECT_TRUE(math::Approximately(brain->transform()->forward(), toTarget, 1e-4f));
    pin->x = 0;  // written at run time, as the bonus phase does
    Step();
    EXPECT_NEAR(MainPos().x, 0, 1e-5f);
}

TEST_F(Rig, FollowAttachmentZeroHoldsTheCameraAndOneFollows) {
    GameObject* target = GameObject::Create("Train");
    VirtualCamera* v = MakeVcam("Player", {0, 0, 0}, 10);
    v->follow = target->transform();
    v->damping = Vec3(0);
    auto* recomposer = v->gameObject()->AddComponent<CameraRecomposer>();
    Step();
    EXPECT_NEAR(MainPos().z, -10, 1e-5f);
    recomposer->followAttachment = 0;
    target->transform()->SetPosition({0, 0, 6});
    Step(5);
    // The target has moved 6 along z, yet five frames at attachment 0 leave the camera where it
    // was.
    EXPECT_NEAR(MainPos().z, -10, 1e-5f) << "detached: the target drifts away";
    recomposer->followAttachment = 0.5f;
    Step();
    // The attachment is the share of the target's movement that is taken over: -10 + 0.5 * 6 = -7,
    // and at 1 the full -4. Without damping one frame is enough.
    EXPECT_NEAR(MainPos().z, -7, 1e-5f);
    recomposer->followAttachment = 1;
    Step();
    EXPECT_NEAR(MainPos().z, -4, 1e-5f);
}

TEST_F(Rig, NoiseGainShakesOnlyTheLiveCamera) {
    VirtualCamera* live = MakeVcam("Fight", {0, 5, 0}, 20);
    VirtualCamera* idle = MakeVcam("Player", {0, 5, 0}, 10);
    // The waiting camera has a strong gain, so any shake seen in the loop below would have leaked
    // from it.
    idle->noiseAmplitudeGain = 4;
    for (int i = 0; i < 20; ++i) {
        Step(1, 1.f / 60.f);
        EXPECT_EQ(MainPos(), Vec3(0, 5, 0));
        EXPECT_EQ(brain->transform()->rotation(), math::Identity());
    }
    live->noiseAmplitudeGain = 2;
    float maxOffset = 0, maxAngle = 0;
    // Noise may pass close to zero in a single frame, so the largest offset and angle over a
    // second are judged.
    for (int i = 0; i < 60; ++i) {
        Step(1, 1.f / 60.f);
        maxOffset = std::max(maxOffset, math::Distance(MainPos(), Vec3(0, 5, 0)));
        maxAngle = std::max(maxAngle, math::Angle(brain->transform()->rotation(), math::Identity()));
        EXPECT_EQ(live->transform()->position(), Vec3(0, 5, 0)) << "noise stays out of the camera's own pose";
    }
    EXPECT_GT(maxOffset, 0.02f);
    // The position shake is bounded by 0.2 per unit of gain, so gain 2 allows 0.4, with 1% of
    // slack.
    EXPECT_LT(maxOffset, 0.2f * 2 * 1.01f);
    EXPECT_GT(maxAngle, 0.2f);
    // Silencing the live camera stops the shake at once.
    live->noiseAmplitudeGain = 0;
    Step(1, 1.f / 60.f);
    EXPECT_EQ(MainPos(), Vec3(0, 5, 0));
}

// A shaking live camera in a fresh world, sampled for a second.
std::vector<Vec3> ShakeRun(int seed) {
    // A separate engine for each run keeps objects and noise time of one run out of the next; the
    // positions are returned as copies and outlive it.
    Engine engine;
    GameObject* main = GameObject::Create("Main Camera");
    // No Camera component is added: the brain still moves its own transform, which is what gets
    // sampled.
    main->AddComponent<CameraBrain>();
    GameObject* go = GameObject::Create("Fight");
    auto* v = go->AddComponent<VirtualCamera>();
    v->noiseSeed = seed;
    v->noiseAmplitudeGain = 3;
    std::vector<Vec3> out;
    for (int i = 0; i < 60; ++i) {
        engine.Frame(1.f / 60.f);
        out.push_back(main->transform()->position());
    }
    return out;
}

TEST(CameraNoise, SameSeedSameShakeOtherSeedOtherShake) {
    std::vector<Vec3> a = ShakeRun(7), b = ShakeRun(7), c = ShakeRun(8);
    // Equality is exact, so the noise may depend on nothing but the seed and the frame times.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
