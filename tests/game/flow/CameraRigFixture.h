#pragma once
// A world for the game's camera rig: routines and tweens, a main camera with its brain, a follow
// target and a virtual camera on it; frames of 1/8 s so that one second is exactly eight frames.

#include <gtest/gtest.h>

#include "game/root/GameSystems.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

namespace tt::game::testing {

class CameraRigWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;

    CameraRigWorld() {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        brain->blendCurve = BlendCurve::Cut;
        target = GameObject::Create("Target")->transform();
        vcam = MakeVcam("Player Camera");
    }
    ~CameraRigWorld() override {
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
    }
    /// A rigid follower of the target at (0, 9, -8) behind it.
    VirtualCamera* MakeVcam(const char* name, float fov = 60.f) {
        auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->follow = target;
        v->followOffset = Vec3(0, 9, -8);
        v->damping = Vec3(0);
        v->fieldOfView = fov;
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    Vec3 VcamPosition() const { return vcam->transform()->position(); }

    GameSystems systems{SystemsOptions::Army()};
    Engine& engine = systems.engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
    VirtualCamera* vcam = nullptr;
};

}  // namespace tt::game::testing
