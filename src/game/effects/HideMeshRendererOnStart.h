#pragma once
// Hides a mesh that only helps while a level is edited; its object and colliders stay active.

#include "platform/scene/Component.h"

namespace tt::game {

class HideMeshRendererOnStart : public Component {
    TT_COMPONENT(HideMeshRendererOnStart)
public:
    void Start() override;
};

}  // namespace tt::game
