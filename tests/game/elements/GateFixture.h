/*
 * Builds gates by code instead of from a template, so a test can change fields before the gate
 * runs. GateDesc carries the common settings, MakeGate turns them into an inactive gate with
 * collider, label and layer masks, and Activate switches it on and hands it back for chaining. A
 * gate left at the default position overlaps a train built at the origin, so it can fire in its
 * first frame.
 */
#pragma once
// Gates for tests: a box collider on the gate layer, a value text and a panel renderer.

#include "ElementsFixture.h"
#include "game/elements/MultiplierTrigger.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"

namespace tt::game::testing {

struct GateDesc {
    MultiplierType type = MultiplierType::MULTIPLY;
    float value = 3.f;
    Vec3 position{0, 0.5f, 0};
    int amountOfUsages = 1;
};

/// An inactive gate; `Activate` it once its fields are set.
inline MultiplierTrigger* MakeGate(const GateDesc& desc) {
    GameObject* go = GameObject::Create("Gate");
    // Switched off before components go on, so nothing starts while references such as myText are
    // still unset.
    go->SetActive(false);
    go->layer = kGateLayer;
    go->transform()->SetPosition(desc.position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(Vec3(1.4f, 2.5f, 1.f));
    box->SetTrigger(true);
    go->AddComponent<MeshFilter>(primitives::Box(Vec3(1.4f, 1.f, 0.1f)));
    go->AddComponent<MeshRenderer>(MakeMaterial(Color(0.2f, 0.8f, 0.7f, 0.5f)));
    GameObject* label = GameObject::Create("Text", go->transform());
    auto* gate = go->AddComponent<MultiplierTrigger>();
    gate->myType = desc.type;
    gate->myValue = desc.value;
    gate->amountOfUsages = desc.amountOfUsages;
    gate->myCollider = box;
    gate->myText = label->AddComponent<TextMesh>();
    gate->trainLayer = LayerMask::Of(kTrainLayer);
    gate->stickmanLayer = LayerMask::Of(kStickmanLayer);
    return gate;
}

inline MultiplierTrigger* Activate(MultiplierTrigger* gate) {
    gate->gameObject()->SetActive(true);
    return gate;
}

}  // namespace tt::game::testing
