/*
 * Gives physics tests an engine with a physics world installed, and static helpers that build one
 * object with one collider each. The shape helpers go through Place, which sets layer and position
 * before the collider is added, and then set its size and trigger flag. Tests change the objects
 * and call Step to let the engine act on them.
 */
#pragma once
// A running engine with physics and helpers to place colliders; frames are one fixed step long.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace tt::test {

class PhysicsFixture : public ::testing::Test {
protected:
    // Done here and not in SetUp, so a derived fixture can override SetUp and TearDown without
    // calling the base and still start with default layers.
    PhysicsFixture() { Layers::ResetToDefaults(); }
    ~PhysicsFixture() override { Layers::ResetToDefaults(); }

    static GameObject* Place(const std::string& name, Vec3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        return go;
    }
    static BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                            int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    static SphereCollider* Sphere(const std::string& name, Vec3 position, float radius, bool trigger = false,
                                  int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    static CapsuleCollider* Capsule(const std::string& name, Vec3 position, float radius, float height,
                                    bool trigger = false, int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetTrigger(trigger);
        return c;
    }
    /// One frame holding exactly one physics step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(Time::fixedDeltaTime);
    }

    Engine engine;
    // Must stay below the engine, since members are initialised in order of declaration and this
    // one is installed into it.
    PhysicsWorld& physics = PhysicsWorld::Install(engine);
};

}  // namespace tt::test
