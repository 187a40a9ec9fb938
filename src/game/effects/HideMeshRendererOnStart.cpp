/*
 * Disables just the renderer component, and does nothing if the object has no mesh renderer.
 */
#include "game/effects/HideMeshRendererOnStart.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void HideMeshRendererOnStart::Start() {
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace tt::game
