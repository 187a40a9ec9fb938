#pragma once
// A wall across the track that bursts once enough soldiers push it. Drawn as a row of stretched
// pieces that bend with the share of the goal counted; when the army is too small it gives up,
// the train is pushed back and the wall re-arms for another try.
//
// The wall's frame: x across the track, y its thickness (pointing at the arriving train), z up.

#include <queue>
#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace tt {
class BoxCollider;
class TextMesh;
}  // namespace tt

namespace tt::game {

class BreakableWallPart;

class BreakableWall : public Component {
    TT_COMPONENT(BreakableWall)
public:
    int amount = 100;
    float width = 9.f;
    float colliderOffest = 1.f;
    float colliderThickness = 2.f;
    float specialColliderThickness = 0.f;
    Ref<GameObject> m_WallPartObject;
    float m_Width = 0.f;
    float m_Height = 0.f;
    int m_NbrPart = 0;
    std::vector<Ref<BreakableWallPart>> m_WallPartList;
    float m_Charge = 0.f;
    float m_AmplitudeYMax = 0.f;
    /// Bend profile across the width: samples at evenly spaced u from 0 (left) to 1 (right),
    /// joined linearly.
    std::vector<float> m_CurveWall;
    bool m_IsExplosed = false;
    float m_HauteurMin = 0.f;
    int m_NbrTroopsOnIt = 0;
    int m_Goal = 0;
    Ref<TextMesh> m_TextGoal;
    Ref<BoxCollider> m_BoxCollider;
    Ref<Transform> pushTargerPos;
    bool isTriggered = false;
    MoveDirection directionNeeded = MoveDirection::UP;
    Ref<Transform> spotsToReachParent;
    float incrementalDelay = 0.1f;
    float currentIncrementalDelay = 0.f;
    float extraTimeToWait = 0.f;
    bool isSpecialRigidBodyWall = false;
    Ref<TextMesh> myCountText;
    bool isUpdateText = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void Visit(FieldVisitor& v) override;

    void Init(int _Goal, float width, float height);
    /// Counts 100 troops, one every 0.1 s, without soldiers.
    void CustomReceiveBall();

    void ReceiveTroop();
    void UpdateCharge(float endValue);
    void UpdateWallDeformation();
    void UpdateWallPartSizeDirection();
    void UpdateTextGoal();
    void Explose();
    Routine SimulateBreak(int count);
    Routine WallToBreakChecker();

    /// `m_CurveWall` at u (clamped to 0..1); 0 for an empty curve.
    float EvaluateCurve(float u) const;
    /// Counts scheduled and not yet made.
    int PendingCounts() const { return static_cast<int>(pendingCounts_.size()); }

private:
    void SetBoxThickness(float thickness);
    void ShowCount(int value);
    /// After a rigid-body wall bursts: its pieces fly, then the train is released.
    Routine ReleaseAfterBurst();

    Tween chargeTween_;
    // Due times (game time) of scheduled counts, soonest first.
    std::priority_queue<float, std::vector<float>, std::greater<float>> pendingCounts_;
};

}  // namespace tt::game
