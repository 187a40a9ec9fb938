#pragma once
// Marks an object whose mesh renderers and world texts, its own and its children's, are drawn
// after their camera's world pass with the depth test off: above all scenery, so a label stays
// readable wherever the camera stands. Marked objects draw in ascending `order`, then far to
// near; inside one object, meshes come before texts (a panel's back, then its words).

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

class WorldOverlay : public Component {
    TT_COMPONENT(WorldOverlay)
public:
    WorldOverlay() = default;
    WorldOverlay(const WorldOverlay&) = default;
    ~WorldOverlay() override { RenderRegistry<WorldOverlay>::Remove(this); }

    /// Higher orders draw later, over lower ones.
    int order = 0;

    void OnEnable() override { RenderRegistry<WorldOverlay>::Add(this); }
    void OnDisable() override { RenderRegistry<WorldOverlay>::Remove(this); }
    void Visit(FieldVisitor& v) override { v("order", order); }

private:
    friend class RenderRegistry<WorldOverlay>;
    RenderRegistryIndex registryIndex_;
};

}  // namespace tt
