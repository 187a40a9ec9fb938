#pragma once
// One car's block of soldiers: fixed spots laid out in the car template, the soldiers standing on
// them, the car's leader, and the hand-over of its soldiers to fights, walls and nav-mesh moves.

#include <vector>

#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include "game/units/HelmetObject.h"
#include "game/units/SwordObject.h"

namespace tt::game {

class Stickman;

class TroopsHolder : public Component {
    TT_COMPONENT(TroopsHolder)
public:
    int capacity = 1;
    /// Upper bound (exclusive) of the random reduction of capacity at preparation.
    int noiseRange = 2;
    int currentEmptyPlaces = 1;
    bool isPrepared = false;
    Ref<Transform> spotsParent;
    Ref<Transform> troopsParent;
    std::vector<Vec3> spotsPositions;
    bool isHead = false;
    Ref<Stickman> currentLeader;
    std::vector<Ref<Stickman>> tempListForBreakWalls;
    std::vector<Ref<Stickman>> tempListForMovement;

    void Awake() override;
    void Visit(FieldVisitor& v) override;

    void PrepareTroopsHolder();
    /// A new soldier from the train's template when `idleStickman` is null, else the recruit.
    void AddTroop(Stickman* idleStickman);
    void TransferStickman(Transform* stickman);
    void RemoveTroop(bool isByShift);
    Transform* GetLastStickman() const;
    bool IsHasCapacity();
    bool IsHasAnyTroop() const;
    /// Troops this car counts (capacity - currentEmptyPlaces).
    int CountedTroops() const { return capacity - currentEmptyPlaces; }
    void ShiftTroops(TroopsHolder* tailTroopsHolder);
    void ReleaseAllTroops();
    void ReleaseAllTroopsToPush(Vec3 posOfWall, bool isSpecialRigidBodyWall);
    void ReleaseAllTroopsToBreakWall(Vec3 destination);
    void RetrieveAllTroops(bool isSpecialRbWall);
    void RetrieveAllTroopsDestructableWall();
    void ReleaseAllTroopsForMovement();
    void AllTroopsStartMove();
    void DestroyAllMyTroops();
    void SetNextLeader();
    Stickman* GetCurrentLeader() const;
    void DoSignWave(float delay);
    void JiggleFrontWall();
    void EquipGearSword(SwordObject newSword, bool isLeaderLine);
    void EquipGearHelmet(HelmetObject newHelmet, bool isLeaderLine);

private:
    /// The car's soldiers now, skipping those killed this frame (they leave at the frame's end).
    void CollectTroops(std::vector<Stickman*>& out) const;
    Vec3 SpotPosition(int index) const;
    /// After a nav-mesh move: each soldier boards its car again once it stands at its spot, or at
    /// once when the train leaves or the walk takes too long.
    Routine RejoinAfterMove();
};

}  // namespace tt::game
