/*
 * Checks that a mesh renderer with its own mesh and placement gives the same matrix, bounds and
 * frame data as a child object holding that pose. The first test builds both side by side under
 * one parent, compares them directly and then through a headless frame. The second follows which
 * mesh is used as the renderer's own mesh is set and cleared, and what a clone shares with its
 * source.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestScene.h"

namespace tt {
namespace {

using namespace testscene;

// A mesh placed inside its object is drawn, culled and shadowed with exactly the matrix a child
// object with that local pose would have, whatever the pose of the object above it.
TEST(MeshRendererPlacement, DrawsAsAChildObjectWithThatPoseWould) {
    struct Case {
        const char* name;
        Vec3 parentPos, parentEuler, parentScale;
        Vec3 pos, euler, scale;
    };
    // The parents cover no rotation, uniform scale and uneven scale. The last case matters most: a
    // part turned under an unevenly scaled parent is sheared, which a separate position, rotation
    // and scale could not express.
    const Case cases[] = {
        {"offset only", {1, 2, 3}, {0, 0, 0}, Vec3(1), {0, 0.18f, 0}, {0, 0, 0}, Vec3(1)},
        {"scaled limb on a turned bone",
         {0.5f, 0.45f, -2},
         {-40, 15, 8},
         Vec3(0.55f),
         {0, -0.15f, 0},
         {0, 0, 0},
         {0.08f, 0.15f, 0.08f}},
        {"turned and scaled part",
         {-3, 0, 7},
         {0, 125, 0},
         {1, 2, 0.5f},
         {0.08f, 0.07f, 0.05f},
         {0, 72, 45},
         {0.03f, 0.06f, 0.03f}},
    };
    for (const Case& c : cases) {
        Time::Reset();
        Engine engine;
        RenderSystem renderer(engine, nullptr);
        // There is no window here, yet lastFrame() is read below, so the frame data has to be
        // built all the same.
        renderer.buildHeadlessFrames = true;
        AddLight();
        AddCamera(Vec3(0, 8, -12), Vec3(0, 0, 2));
        const MeshPtr box = primitives::Shared(PrimitiveType::Box);
        auto mat = MakeMaterial(kBlue);

        GameObject* bone = GameObject::Create("Bone");
        bone->transform()->SetLocalPosition(c.parentPos);
        bone->transform()->SetLocalEulerAngles(c.parentEuler);
        bone->transform()->SetLocalScale(c.parentScale);
        GameObject* child = AddMesh("Child", bone->transform(), box, mat, c.pos, c.scale);
        child->transform()->SetLocalEulerAngles(c.euler);
        auto* placed = bone->AddComponent<MeshRenderer>(mat);
        placed->SetMesh(box);
        placed->SetPlacement(c.pos, math::Euler(c.euler), c.scale);
        MeshRenderer* reference = child->GetComponent<MeshRenderer>();
        // Both have to cast, or the shadow pass would lack the two instances that the loop below
        // expects.
        placed->shadowCastingMode = reference->shadowCastingMode = ShadowCastingMode::On;

        // Compared without a tolerance: the placement must go through the same arithmetic as a
        // child's local pose, down to the rounding.
        EXPECT_EQ(placed->localToWorldMatrix(), child->transform()->localToWorldMatrix()) << c.name;
        EXPECT_EQ(placed->bounds().center, reference->bounds().center) << c.name;
        EXPECT_EQ(placed->bounds().extents, reference->bounds().extents) << c.name;

        engine.Frame(1.f / 60.f);
        const FrameData& f = renderer.lastFrame();
        ASSERT_EQ(f.cameras.size(), 1u) << c.name;
        // One batch of the box with both renderers in it, and the same in the shadow pass.
        for (const auto* batches : {&f.cameras[0].opaque, &f.shadowCasters}) {
            ASSERT_EQ(batches->size(), 1u) << c.name;
            const Batch& b = batches->front();
            // Same mesh and same material, so the two renderers share a batch and their instances
            // lie next to each other, at firstInstance and the one after.
            ASSERT_EQ(b.instanceCount, 2u) << c.name;
            EXPECT_EQ(f.instances[b.firstInstance].model, f.instances[b.firstInstance + 1].model) << c.name;
        }
    }
}

TEST(MeshRendererPlacement, OwnMeshWinsOverTheFilterAndCopiesShareThePlacement) {
    Engine engine;
    const MeshPtr box = primitives::Shared(PrimitiveType::Box);
    const MeshPtr sphere = primitives::Shared(PrimitiveType::Sphere);
    GameObject* go = AddMesh("Part", nullptr, box, MakeMaterial(kBlue), Vec3(2, 0, 0));
    auto* r = go->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh(), box.get());
    EXPECT_EQ(r->placement(), nullptr);
    EXPECT_EQ(r->localToWorldMatrix(), go->transform()->localToWorldMatrix()) << "no placement: the object's";

    r->SetMesh(sphere);
    // The quaternion takes w first, so this is no rotation. With the object at (2, 0, 0) the
    // sphere is centred at (2, 1, 0), at half size.
    r->SetPlacement(Vec3(0, 1, 0), Quat(1, 0, 0, 0), Vec3(0.5f));
    EXPECT_EQ(r->mesh(), sphere.get());
    auto* copy = Instantiate(*go)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->mesh(), sphere.get());
    // This compares pointers, so a clone holding equal values in a placement of its own would
    // fail.
    EXPECT_EQ(copy->placement(), r->placement()) << "one placement for every copy";
    EXPECT_EQ(copy->localToWorldMatrix(), r->localToWorldMatrix());

    // Null is a valid argument and hands the choice back to the filter. The clone made earlier
    // keeps the sphere, as its mesh is set separately.
    r->SetMesh(nullptr);
    EXPECT_EQ(r->mesh(), box.get()) << "the filter's mesh again";
    EXPECT_EQ(copy->mesh(), sphere.get());

    // Without a filter or a mesh of its own there is nothing to draw.
    GameObject* bare = GameObject::Create("Bare");
    auto* none = bare->AddComponent<MeshRenderer>();
    none->SetPlacement(Vec3(1), Quat(1, 0, 0, 0), Vec3(1));
    EXPECT_EQ(none->mesh(), nullptr);
    // With no mesh the bounds centre on the object itself; the placement's offset of (1, 1, 1)
    // does not move them.
    EXPECT_EQ(none->bounds().center, bare->transform()->position());
}

}  // namespace
}  // namespace tt
