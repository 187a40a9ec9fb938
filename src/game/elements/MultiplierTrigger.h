#pragma once
// A gate on a tile of the track that multiplies, adds to, subtracts from or divides the army as
// the train passes it. It can be used several times (a stack of height levels under it), alternate
// between two values, stand for a crowd of recruits or enemy troops, and, in a placement level,
// be dragged from its tray onto a free placement tile.

#include <string>
#include <vector>

#include "game/crowd/TrainGate.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace tt {
class BoxCollider;
class Collider;
class TextMesh;
}  // namespace tt

namespace tt::game {

class TileController;

enum class MultiplierType { MULTIPLY = 0, ADD = 1, SUBTRACT = 2, DIVIDE = 3 };
enum class AdditionType { Normal = 0, Stickman = 1 };
enum class SubtractorType { Normal = 0, Stickman = 1 };

class MultiplierTrigger : public TrainGate {
    TT_COMPONENT(MultiplierTrigger)
public:
    MultiplierType myType = MultiplierType::MULTIPLY;

    bool IsSubtractor() const override { return myType == MultiplierType::SUBTRACT; }
    LayerMask trainLayer;
    LayerMask stickmanLayer;
    Ref<BoxCollider> myCollider;
    Ref<TextMesh> myText;
    Ref<TextMesh> myFirstValueText;
    Ref<TextMesh> mySecondValueText;
    float myValue = 3.f;
    bool isUseCastleRaidValue = false;
    float castleRaidForcedValue = 3.f;
    int amountOfUsages = 1;
    int bulkFollowersToAdd = 1;
    bool isSwitching = false;
    std::vector<int> randomSwitchingValues;
    float timeBetweenSwitchingValue = 2.f;
    int lastRandomValueIndex = 0;
    Vec3 originalScale{1};
    Ref<GameObject> randomizerParent;
    bool isCanBeTriggered = true;
    Ref<Transform> levelsParent;
    bool isShowHeightLevels = true;
    float heightDifferenceInLevels = 1.1f;
    // Placement mode: the drag gesture keeps its state here.
    bool isCanBePlaced = false;
    Ref<TileController> connectedTile;
    Vec3 screenPoint{0};
    Vec3 offset{0};
    bool isSpecialValueForJumpEnvironment = false;
    float mySpecialValue = 2.f;
    SubtractorType subtractorType = SubtractorType::Normal;
    Ref<Transform> subSpotsParent;
    AdditionType adderType = AdditionType::Normal;
    Ref<Transform> addSpotsParent;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    /// The sign of a gate kind: "X", "+", "-" or "÷".
    static const char* Sign(MultiplierType type);
    /// A value in its shortest decimal form: 3 -> "3", 1.5 -> "1.5".
    static std::string FormatValue(float value);
    /// Soldiers a DIVIDE gate of `value` kills in an army of `count`: floor(count - count / value),
    /// keeping at least one soldier; none for a value of 1 or less.
    static int DivideKillCount(int count, float value);

    /// The trigger box both per-frame tests query: centred on the gate, half the collider's size.
    Vec3 TriggerHalfExtents() const;
    /// Where the gate returns to when a drag ends off a free placement tile.
    Vec3 GetTrayPosition() const { return trayPosition_; }
    /// The gate being dragged in placement mode, if any.
    static MultiplierTrigger* DraggedGate() { return draggedGate_.get(); }

    /// Seconds the gate takes to return to its tray after a missed drop.
    static constexpr float kReturnToTrayTime = 0.25f;

private:
    Routine WaitForUpgradeEnd();
    void InitiMultiplier();
    void UpdateText();
    void RandomizeValue();
    Routine StartSwitchMode();
    void InstantiateMyAmounts();
    Routine CheckWhereMultiplierGotPlaced();
    Routine InitiateAddStickman();
    Routine InitiateSubtractorStickman();
    Routine SpawnCrowd(Ref<Transform> spotsParent, Ref<GameObject> prefab, bool faceForward);
    void CheckIfPlayerTriggered();
    void CheckIfStickmanTriggered();
    void Subtract(Collider& other);
    void DecrementUsageAmount();
    Routine TurnOffUntilMoveEnd(float customTime);
    /// Kills soldiers from the back of the train for a DIVIDE gate.
    void DivideArmy();
    /// Shrinks the gate away and destroys it.
    void Vanish();

    // Placement gesture steps; `pointer` in screen pixels.
    void BeginDrag(Vec2 pointer);
    void Drag(Vec2 pointer);
    void Drop();
    bool IsUnderPointer(Vec2 pointer) const;
    bool PointerOnDragPlane(Vec2 pointer, Vec3& out) const;
    TileController* PlacementTileAt(Vec3 point) const;

    static inline Ref<MultiplierTrigger> draggedGate_;
    bool isDragging_ = false;
    bool isVanishing_ = false;
    // A gate that turned into a crowd of units is no longer a gate.
    bool isCrowd_ = false;
    float restHeight_ = 0.f;
    Vec3 trayPosition_{0};
    Tween heightTween_;
    Tween trayTween_;
    std::vector<Collider*> hits_;
};

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::MultiplierType, "MULTIPLY", "ADD", "SUBTRACT", "DIVIDE");
TT_ENUM_NAMES(tt::game::AdditionType, "Normal", "Stickman");
TT_ENUM_NAMES(tt::game::SubtractorType, "Normal", "Stickman");
