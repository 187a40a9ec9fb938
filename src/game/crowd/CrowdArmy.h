#pragma once
// Plays a level with the car-less crowd (PlayerController) in the train's place: builds the
// starting soldiers, turns swipes into the crowd's moves, keeps the army count the referee reads,
// loses the run when the last soldier falls, and sends the crowd into the fight.

#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class PlayerController;
class Stickman;
class TouchInputHandler;

class CrowdArmy : public Component {
    TT_COMPONENT(CrowdArmy)
public:
    /// The level's crowd (set while it lives).
    static inline Ref<CrowdArmy> live;

    Ref<PlayerController> controller;
    /// Soldiers the level starts with.
    int initialTroopsCount = 5;
    /// Units between neighbours of the starting block.
    float troopSpacing = 0.3f;
    /// Follows the soldiers' middle, for the camera.
    Ref<Transform> centre;
    /// The army count (run time): one per soldier made, less every one lost.
    int currentArmyCount = 0;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    /// The swipes of `touch` move the crowd while the level is in play.
    void FollowSwipes(TouchInputHandler& touch);
    void Swipe(MoveDirection direction);
    /// Builds the starting soldiers around the crowd's position (once).
    void GenerateArmy();
    void ModifyTroopCount(int val);
    /// The soldiers now, each once: those under the crowd's parent, then copies not yet joined.
    std::vector<Stickman*> Soldiers() const;

private:
    void EnterFight(int playerFakes);

    bool isGenerated = false;
    std::vector<Ref<Stickman>> copies;
};

}  // namespace tt::game
