/*
 * Start reads myType from the MultiplierTrigger on the same object and writes the matching colour
 * into the renderer's material; if either component is missing, nothing changes.
 */
#include "game/elements/GateLook.h"

#include "game/elements/MultiplierTrigger.h"
#include "platform/render/MeshRenderer.h"

namespace tt::game {

void GateLook::Start() {
    auto* gate = gameObject()->GetComponent<MultiplierTrigger>();
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!gate || !renderer) return;
    const bool positive = gate->myType == MultiplierType::MULTIPLY || gate->myType == MultiplierType::ADD;
    renderer->material()->color = positive ? positiveColor : negativeColor;
}

}  // namespace tt::game
