#pragma once
// An army without cars, moved as one crowd along straight lines. It sits with the soldiers, below
// the crowd, because a soldier's grid move reads its eases and clears its moving flags.

#include <string>
#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SingleInstance.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"

namespace tt::game {

class Stickman;

class PlayerController : public Component {
    TT_COMPONENT(PlayerController)
public:
    static inline Ref<PlayerController> sharedInstance;

    Ref<Transform> armyParent;
    Ref<GameObject> stickmanPrefab;
    LayerMask wallMask;
    MoveDirection myCurrentDirection = MoveDirection::IDLE;
    /// The crowd's logical position: where the last move ends (run time).
    Vec3 currentPosition{0};
    bool isMoving = false;
    bool isMultiplying = false;
    float moveSpeed = 1.f;
    /// Duration of the last run (run time).
    float moveDuration = 0.f;
    float spreadRadius = 0.75f;
    float spreadDuration = 0.05f;
    float waitBeforeRunning = 0.05f;
    float armyDelayFactor = 0.1f;
    float armoEaseDelayFactor = 0.01f;
    float spawnRadius = 0.1f;
    Ease moveEaseType = Ease::Unset;
    Ease multiplierEase = Ease::Unset;

    /// Raised for every copy a multiplication makes, right after it is placed.
    Event<Stickman&> copySpawned;

    void Awake() override { SingleInstance<PlayerController>::Claim(this, sharedInstance); }
    void Start() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    /// "UP", "DOWN", "RIGHT" or "LEFT": the crowd runs until one unit short of the next wall
    /// that way. Ignored while a move or a multiplication is in progress.
    void Move(const std::string& direction);
    /// Every soldier gets multiplierVal - 1 copies around it; values below 1 do nothing.
    void MultiplyByValue(int multiplierVal);

    /// The world direction of a move word's direction (IDLE runs forward).
    static Vec3 DirectionVector(MoveDirection direction);

private:
    Routine MoveRoutine(Vec3 target);
    Routine SpawnRoutine(int multiplierVal, int valToSpawn);
    /// The soldiers under armyParent, in child order, skipping those killed this frame.
    std::vector<Stickman*> Soldiers() const;
};

}  // namespace tt::game
