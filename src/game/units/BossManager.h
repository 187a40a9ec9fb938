#pragma once
// The enemy army of a level: its soldiers are the children of the node tagged "Boss Troops Parent".

#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class BossManager : public Component {
    TT_COMPONENT(BossManager)
public:
    static inline Ref<BossManager> sharedInstance;
    Ref<Transform> bossTroopsParent;
    Ref<TextMesh> troopsCountText;

    void Awake() override;
    void OnDestroy() override;
    /// Shows the number of enemy soldiers.
    void UpdateTroopsText();
    void Visit(FieldVisitor& v) override {
        v("bossTroopsParent", bossTroopsParent);
        v("troopsCountText", troopsCountText);
    }
};

}  // namespace tt::game
