#pragma once
// A world with a navigation system and helpers to lay floors and spawn agents.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace tt::test {

class NavFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        engine = std::make_unique<Engine>();
        nav = NavSystem::Install(*engine, config);
        NavMeshBuildSettings s;
        s.agentRadius = 0.25f;
        s.cellSize = 0.1f;
        s.tileSize = 32;
        nav->SetBuildSettings(s);
        NavMesh::SetPathfindingIterationsPerFrame(500);
    }
    void TearDown() override {
        nav.reset();
        engine.reset();
    }

    /// A floor slab whose top is at y = 0, from (x0, z0) to (x1, z1).
    NavSourceId Floor(float x0, float z0, float x1, float z1) {
        return nav->AddBox({(x0 + x1) / 2, -0.1f, (z0 + z1) / 2}, {(x1 - x0) / 2, 0.1f, (z1 - z0) / 2});
    }

    NavMeshAgent* Agent(Vec3 at, const std::string& name = "agent") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
        a->radius = 0.25f;
        a->speed = 4.f;
        a->acceleration = 16.f;
        return a;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    /// Runs frames until `done` holds or `maxFrames` pass; returns the frames run.
    template <class F>
    int FramesUntil(F done, int maxFrames) {
        int i = 0;
        while (i < maxFrames && !done()) {
            engine->Frame(kDt);
            ++i;
        }
        return i;
    }

    NavSystemConfig config;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NavSystem> nav;
};

inline float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace tt::test
