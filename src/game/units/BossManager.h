#pragma once
// The enemy army of a level: its soldiers are the children of the node tagged "Boss Troops Parent".

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class BossManager : public Component {
    TT_COMPONENT(BossManager)
public:
    static inline Ref<BossManager> sharedInstance;
    Ref<Transform> bossTroopsParent;

    void Awake() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override { v("bossTroopsParent", bossTroopsParent); }
};

}  // namespace tt::game
