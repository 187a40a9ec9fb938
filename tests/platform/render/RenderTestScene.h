/*
 * Builds ready-made scene objects through free functions. AddMesh is the base: the tile, stickman
 * and gate builders compose their solid parts from it under a root they create, while AddCamera
 * and AddLight each make one object of their own. Meshes and most materials are function-local
 * statics, made on the first call and then shared for the rest of the program, so changing one
 * alters what later calls build too.
 */
#pragma once
// A small level-like scene for render tests and benchmarks: sand tiles with grid edges, blue
// stickmen of primitives, a gate with its value text, a light with shadows and a main camera.

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace tt::testscene {

// Both the side of a tile and the distance between tile centres, so neighbours meet without gap or
// overlap.
inline constexpr float kTile = 1.5f;
inline const Color kSand{0.93f, 0.82f, 0.6f, 1};
inline const Color kSky{0.55f, 0.78f, 0.95f, 1};
inline const Color kGate{0.1f, 0.75f, 0.6f, 1};
inline const Color kBlue{0.15f, 0.35f, 0.95f, 1};

// The position and scale are local, so they are world values only when `parent` is null or has an
// identity transform.
inline GameObject* AddMesh(const std::string& name, Transform* parent, const MeshPtr& mesh,
                           const MaterialPtr& mat, Vec3 pos, Vec3 scale = Vec3(1)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(mat);
    return go;
}

inline Camera* AddCamera(Vec3 position, Vec3 lookAt) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    // Must follow SetPosition, since the direction is worked out from where the camera stands.
    go->transform()->LookAt(lookAt);
    Camera* cam = go->AddComponent<Camera>();
    cam->backgroundColor = kSky;
    return cam;
}

// Shadow settings keep the component's defaults; callers adjust them on the returned light.
inline Light* AddLight(Vec3 euler = Vec3(50, -30, 0)) {
    GameObject* go = GameObject::Create("Directional Light");
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Light>();
}

/// `cols` × `rows` tiles from (0, 0, 0) along +x and +z; returns the parent.
inline Transform* AddTiles(int cols, int rows) {
    static MaterialPtr sand = [] {
        auto m = MakeMaterial(kSand, "Sand");
        m->SetFloat("_EdgeWidth", 0.04f);
        return m;
    }();
    static MeshPtr tile = primitives::Box(Vec3(kTile, 0.3f, kTile));
    GameObject* parent = GameObject::Create("Ground Parent");
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x)
            AddMesh("Tile", parent->transform(), tile, sand, Vec3(x * kTile, -0.15f, z * kTile));
    return parent->transform();
}

/// A stickman about 0.5 units tall standing at `pos`.
inline GameObject* AddSoldier(Vec3 pos, const MaterialPtr& body, bool castShadow = false) {
    static MeshPtr head = primitives::Sphere(0.5f, 10, 6);
    static MeshPtr limb = primitives::Capsule(0.5f, 2.f, 8, 2);
    static MeshPtr sword = primitives::Box();
    static MaterialPtr steel = MakeMaterial(Color(0.8f, 0.82f, 0.86f, 1), "Steel");
    GameObject* root = GameObject::Create("Stickman");
    root->transform()->SetPosition(pos);
    Transform* t = root->transform();
    auto part = [&](const MeshPtr& m, const MaterialPtr& mat, Vec3 p, Vec3 s) {
        GameObject* go = AddMesh("Part", t, m, mat, p, s);
        // Without `castShadow` the renderer's default mode stays as it is.
        if (castShadow) go->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
        return go;
    };
    part(head, body, Vec3(0, 0.44f, 0), Vec3(0.14f));
    // Only the torso carries a blob radius, giving one blob per figure rather than one per part.
    part(limb, body, Vec3(0, 0.28f, 0), Vec3(0.07f, 0.1f, 0.07f))
        ->GetComponent<MeshRenderer>()
        ->blobShadowRadius = 0.18f;
    part(limb, body, Vec3(-0.05f, 0.1f, 0), Vec3(0.04f, 0.06f, 0.04f));
    part(limb, body, Vec3(0.05f, 0.1f, 0), Vec3(0.04f, 0.06f, 0.04f));
    part(limb, body, Vec3(-0.11f, 0.3f, 0), Vec3(0.035f, 0.06f, 0.035f));
    part(limb, body, Vec3(0.11f, 0.3f, 0), Vec3(0.035f, 0.06f, 0.035f));
    part(sword, steel, Vec3(0.13f, 0.36f, 0.06f), Vec3(0.02f, 0.02f, 0.2f));
    return root;
}

/// A gate across `width` units centred at `pos`: two posts, a translucent panel and the value.
inline GameObject* AddGate(Vec3 pos, float width, const std::string& value) {
    static MeshPtr box = primitives::Box();
    static MaterialPtr post = MakeMaterial(Color(0.95f, 0.95f, 0.95f, 1), "Gate Post");
    // Made anew for each gate, unlike the shared post material, so one panel can be recoloured
    // alone.
    MaterialPtr panel = MakeMaterial(Color(kGate.r, kGate.g, kGate.b, 0.8f), "Gate Panel");
    panel->blend = BlendMode::Transparent;
    GameObject* gate = GameObject::Create("Gate");
    gate->transform()->SetPosition(pos);
    AddMesh("Post L", gate->transform(), box, post, Vec3(-width * 0.5f, 0.6f, 0), Vec3(0.12f, 1.2f, 0.12f));
    AddMesh("Post R", gate->transform(), box, post, Vec3(width * 0.5f, 0.6f, 0), Vec3(0.12f, 1.2f, 0.12f));
    AddMesh("Panel", gate->transform(), box, panel, Vec3(0, 0.6f, 0), Vec3(width, 1.1f, 0.05f));
    GameObject* label = GameObject::Create("Value", gate->transform());
    // The panel is 0.05 thick, so its front face is at z = -0.025; -0.06 holds the text clear of
    // it, towards a viewer on the -z side.
    label->transform()->SetLocalPosition(Vec3(0, 0.65f, -0.06f));
    TextMesh* text = label->AddComponent<TextMesh>();
    text->text = value;
    text->characterSize = 0.6f;
    text->outlineWidth = 0.06f;
    text->outlineColor = Color(0.05f, 0.2f, 0.15f, 1);
    return gate;
}

}  // namespace tt::testscene
