#pragma once
// The level's lookup of the tile at a point.

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

namespace tt {
class Collider;
}

namespace tt::game {

class TileController;

class TilesManager : public Component {
    TT_COMPONENT(TilesManager)
public:
    static inline Ref<TilesManager> sharedInstance;
    LayerMask tileLayer;

    void Awake() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    /// The tile within a 0.5 cube around `pos`, or null.
    TileController* GetTileAtPosition(Vec3 pos);

private:
    std::vector<Collider*> hits_;
};

}  // namespace tt::game
