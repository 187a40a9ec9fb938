#pragma once
// SEED FILE from the lead so the game library builds; the army engineer owns it and replaces it.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

class PlayerControllerTrain : public Component {
    TT_COMPONENT(PlayerControllerTrain)
public:
    static inline Ref<PlayerControllerTrain> sharedInstance;
    Ref<GameObject> stickmanPrefab;
    int currentArmyCount = 0;
    void InitPlayerController() {}
};

}  // namespace tt::game
