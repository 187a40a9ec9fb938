/*
 * Counts soldiers against a wall and bursts it when m_NbrTroopsOnIt reaches m_Goal. The first
 * contact tells the train and starts WallToBreakChecker; every accepted contact queues a due time,
 * which Update later turns into a ReceiveTroop call. That call bends the wall through a tween of
 * m_Charge and, at the goal, calls Explose, which stops the checker and releases the train. If the
 * checker runs out of time first, it reports the failure, waits for the train and re-arms the
 * wall. Init must have run before contacts count, since it sets the goal and builds the pieces.
 */
#include "game/elements/BreakableWall.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TroopsHolder.h"
#include "game/elements/BreakableWallPart.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

constexpr const char* kChecker = "WallToBreakChecker";
constexpr const char* kSimulate = "SimulateBreak";

PlayerControllerTrain* Train() {
    return PlayerControllerTrain::sharedInstance.get();
}

// Walks the whole subtree and turns off renderers only, so the objects stay active and their
// transforms can still serve as targets.
void HideRenderers(GameObject& go) {
    if (auto* r = go.GetComponent<MeshRenderer>()) r->SetEnabled(false);
    for (Transform* child : go.transform()->children()) HideRenderers(*child->gameObject());
}

}  // namespace

void BreakableWall::Visit(FieldVisitor& v) {
    v("amount", amount);
    v("width", width);
    v("colliderOffest", colliderOffest);
    v("colliderThickness", colliderThickness);
    v("specialColliderThickness", specialColliderThickness);
    v("m_WallPartObject", m_WallPartObject);
    v("m_CurveWall", m_CurveWall);
    v("m_TextGoal", m_TextGoal);
    v("m_BoxCollider", m_BoxCollider);
    v("pushTargerPos", pushTargerPos);
    v("directionNeeded", directionNeeded);
    v("spotsToReachParent", spotsToReachParent);
    v("incrementalDelay", incrementalDelay);
    v("extraTimeToWait", extraTimeToWait);
    v("isSpecialRigidBodyWall", isSpecialRigidBodyWall);
    v("myCountText", myCountText);
    v("isUpdateText", isUpdateText);
}

float BreakableWall::EvaluateCurve(float u) const {
    if (m_CurveWall.empty()) return 0.f;
    if (m_CurveWall.size() == 1) return m_CurveWall.front();
    // Maps u onto the sample index. With samples 0, 1, 0 and u = 0.75, x is 1.5, i is 1 and f is
    // 0.5, which gives 0.5.
    const float x = std::clamp(u, 0.f, 1.f) * static_cast<float>(m_CurveWall.size() - 1);
    // Stops at the last but one sample, so u = 1 gives f = 1 and lands on the final sample instead
    // of reading past it.
    const size_t i = std::min(static_cast<size_t>(x), m_CurveWall.size() - 2);
    const float f = x - static_cast<float>(i);
    return m_CurveWall[i] + (m_CurveWall[i + 1] - m_CurveWall[i]) * f;
}

void BreakableWall::Start() {
    if (Transform* spots = spotsToReachParent.get())
        for (Transform* spot : spots->children()) HideRenderers(*spot->gameObject());
    Init(amount, width, 1.f);
}

// Reads m_Width, so Init stores the width before calling this. The centre stays at colliderOffest,
// so a change of thickness spreads evenly to both sides.
void BreakableWall::SetBoxThickness(float thickness) {
    if (BoxCollider* box = m_BoxCollider.get()) {
        box->SetSize(Vec3(m_Width, thickness, 2.f));
        box->SetCenter(Vec3(0.f, colliderOffest, 0.f));
    }
}

void BreakableWall::ShowCount(int value) {
    if (TextMesh* t = myCountText.get()) t->text = std::to_string(value);
}

void BreakableWall::Init(int _Goal, float _width, float height) {
    m_Goal = _Goal;
    m_Width = _width;
    m_Height = height;
    if (TextMesh* t = m_TextGoal.get()) t->text = std::to_string(m_Goal);
    // One piece for each whole unit of width: the default width of 9 gives 9 pieces and a largest
    // bend of 1.8.
    m_NbrPart = static_cast<int>(std::floor(m_Width));
    m_AmplitudeYMax = 0.2f * m_Width;
    SetBoxThickness(colliderThickness);

    m_WallPartList.clear();
    GameObject* templ = m_WallPartObject.get();
    if (templ) {
        // The template is switched off before it is cloned, and each clone is switched on only
        // after its collider and borders are set up.
        templ->SetActive(false);
        Transform* parent = templ->transform()->parent();
        const Vec3 origin = transform()->position();
        const Vec3 across = transform()->right();
        for (int i = 0; i < m_NbrPart; ++i) {
            // Each x is a piece's left end. With width 9 and 9 pieces they run from -4.5 to 3.5,
            // and the last piece stretches on to 4.5.
            const float x = -m_Width / 2.f + static_cast<float>(i) * m_Width / static_cast<float>(m_NbrPart);
            GameObject* go = Instantiate(*templ, origin + across * x, transform()->rotation(), parent);
            go->name = templ->name + " " + std::to_string(i);
            auto* part = go->GetComponent<BreakableWallPart>();
            if (!part) {
                Destroy(go);
                continue;
            }
            if (isSpecialRigidBodyWall)
                if (Collider* c = part->m_Collider.get()) {
                    c->SetEnabled(true);
                    c->SetTrigger(false);
                }
            if (i == 0 && part->m_BorderLeft) part->m_BorderLeft->SetActive(false);
            if (i == m_NbrPart - 1 && i != 0 && part->m_BorderRight) part->m_BorderRight->SetActive(false);
            go->SetActive(true);
            m_WallPartList.emplace_back(part);
        }
    }
    // Sizing waits until the whole row exists, because each piece is stretched to the position of
    // the next one.
    UpdateWallPartSizeDirection();
    if (isUpdateText) ShowCount(m_Goal);
}

// Lays each piece along the chord from its own origin to the next piece's. The last piece, or one
// whose neighbour is gone, reaches for the wall's right end, which does not move when the wall
// bends.
void BreakableWall::UpdateWallPartSizeDirection() {
    const Vec3 rightEnd = transform()->position() + transform()->right() * (m_Width / 2.f);
    for (size_t i = 0; i < m_WallPartList.size(); ++i) {
        BreakableWallPart* part = m_WallPartList[i].get();
        if (!part) continue;
        Transform* t = part->transform();
        Vec3 next = rightEnd;
        if (i + 1 < m_WallPartList.size())
            if (BreakableWallPart* n = m_WallPartList[i + 1].get()) next = n->transform()->position();
        const Vec3 d = next - t->position();
        const float len = glm::length(d);
        // Two pieces at the same spot give no direction to divide out, so the old rotation is kept
        // and only the scale follows.
        if (len > 1e-6f) {
            // Turn the piece's x axis onto the chord, keeping the wall's up axis as its z.
            const Vec3 x = d / len;
            const Vec3 z = transform()->forward();
            const Vec3 y = glm::normalize(glm::cross(z, x));
            t->SetRotation(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
        }
        // The distance is used directly as the x scale, which fits a piece that is one unit long
        // at scale 1.
        t->SetLocalScale(Vec3(len, m_Height, 1.f));
    }
}

void BreakableWall::UpdateWallDeformation() {
    for (const Ref<BreakableWallPart>& ref : m_WallPartList) {
        BreakableWallPart* part = ref.get();
        if (!part) continue;
        Transform* t = part->transform();
        Vec3 p = t->localPosition();
        const float a = EvaluateCurve((p.x + m_Width / 2.f) / m_Width);
        // At charge 0.5, a curve value of 1 on a wall 9 wide gives 1 * 1.8 * 0.5 = 0.9.
        p.y = a * m_AmplitudeYMax * m_Charge;
        t->SetLocalPosition(p);
        m_HauteurMin = std::min(m_HauteurMin, p.y);
    }
    // Must follow the loop: the chords depend on the neighbours' new positions, and the goal text
    // on the updated m_HauteurMin.
    UpdateWallPartSizeDirection();
    UpdateTextGoal();
}

void BreakableWall::UpdateTextGoal() {
    if (TextMesh* t = m_TextGoal.get()) {
        Vec3 p = t->transform()->localPosition();
        p.y = m_HauteurMin;
        t->transform()->SetLocalPosition(p);
    }
}

void BreakableWall::UpdateCharge(float endValue) {
    if (m_IsExplosed) return;
    // The old tween is dropped so that the new one starts from the charge reached so far; soldiers
    // arriving in quick succession keep retargeting it without a jump.
    chargeTween_.Kill();
    const Ref<BreakableWall> self(this);
    chargeTween_ = Tweens::Float(m_Charge, endValue, 0.5f,
                                 [self](float v) {
                                     if (BreakableWall* w = self.get()) {
                                         w->m_Charge = v;
                                         w->UpdateWallDeformation();
                                     }
                                 })
                       .SetEase(Ease::OutSine)
                       .SetLink(*this);
}

void BreakableWall::OnTriggerEnter(Collider& other) {
    // A burst wall counts nothing, and marking soldiers here would hide them from the next wall.
    if (m_IsExplosed) return;
    GameObject* go = other.gameObject();
    BoxCollider* box = m_BoxCollider.get();
    // The checker switches this collider off after a failed attempt, and contacts are ignored
    // until it is on again.
    if (!go->CompareTag("Stickman") || !box || !box->enabled()) return;
    Stickman* troop = go->GetComponent<Stickman>();
    if (!troop || troop->GetIsTouchedWall()) return;
    if (!isTriggered) {
        TroopsHolder* holder = troop->GetTroopHolder().get();
        // Only a soldier of the head holder can open an attempt. Others return unmarked here, so
        // they can still count on a later contact.
        if (!holder || !holder->isHead) return;
        isTriggered = true;
        if (PlayerControllerTrain* train = Train())
            train->ReachedBreakableWall(pushTargerPos ? pushTargerPos->position() : transform()->position(),
                                        isSpecialRigidBodyWall);
        currentIncrementalDelay = 0.f;
        StartRoutine(*this, WallToBreakChecker(), kChecker);
        if (isSpecialRigidBodyWall) SetBoxThickness(specialColliderThickness);
    }
    // The mark keeps a soldier who touches the collider again from being counted twice.
    troop->SetIsTouchedWall(true);
    if (Transform* spots = spotsToReachParent.get(); spots && spots->childCount() > 0 && m_Goal > 0) {
        const int n = spots->childCount();
        // Spreads soldiers over the spots by the share already counted. With a goal of 100, 5
        // spots and 45 counted, floor(0.45 * 5) picks spot 2; a full count would give 5 and is
        // held to 4.
        const int index =
            std::min(static_cast<int>(std::floor(static_cast<float>(m_NbrTroopsOnIt) /
                                                 static_cast<float>(m_Goal) * static_cast<float>(n))),
                     n - 1);
        troop->UpdateTargetWallPosition(
            spots->children()[static_cast<size_t>(std::max(index, 0))]->position());
    }
    // Staggers the counts. With incrementalDelay 0.1, the first three soldiers of an attempt
    // touching at the same time T count at T + 0.2, T + 0.3 and T + 0.4.
    pendingCounts_.push(Time::time + currentIncrementalDelay + 0.2f);
    currentIncrementalDelay += incrementalDelay;
}

void BreakableWall::Update() {
    // Several counts may fall due within one frame, so the queue is drained up to the current
    // time, with a small tolerance for float rounding.
    while (!pendingCounts_.empty() && pendingCounts_.top() <= Time::time + 1e-5f) {
        pendingCounts_.pop();
        ReceiveTroop();
    }
}

// Queued counts can still arrive after the burst. UpdateCharge and Explose then return at once,
// and a negative remainder is not shown.
void BreakableWall::ReceiveTroop() {
    m_NbrTroopsOnIt += 1;
    UpdateCharge(m_Goal > 0 ? static_cast<float>(m_NbrTroopsOnIt) / static_cast<float>(m_Goal) : 1.f);
    if (isUpdateText && m_Goal - m_NbrTroopsOnIt >= 0) ShowCount(m_Goal - m_NbrTroopsOnIt);
    if (m_NbrTroopsOnIt >= m_Goal) Explose();
}

void BreakableWall::Explose() {
    if (m_IsExplosed) return;
    // The checker is stopped first, so it cannot report a failure for a wall that has burst.
    // SimulateBreak may itself be the caller, through ReceiveTroop.
    StopRoutine(*this, kChecker);
    StopRoutine(*this, kSimulate);
    m_IsExplosed = true;
    chargeTween_.Kill();
    for (const Ref<BreakableWallPart>& ref : m_WallPartList) {
        BreakableWallPart* part = ref.get();
        if (!part) continue;
        // Across the wall from its left end, so a wall off the track's centre line bursts alike.
        const float u = (part->transform()->localPosition().x + m_Width / 2.f) / m_Width;
        // The part's random y offset is zero or negative, so negating the curve value sends the
        // piece further toward the side it was bent to. Where the curve is 0 it only spins and
        // shrinks in place.
        part->Explose(-EvaluateCurve(u));
    }
    if (TextMesh* t = m_TextGoal.get()) t->gameObject()->SetActive(false);
    if (TextMesh* t = myCountText.get())
        if (Transform* panel = t->transform()->parent()) panel->gameObject()->SetActive(false);
    // An ordinary wall frees the train at once; a rigid-body wall first has to hand back the
    // follow targets and restore the train's parent and camera.
    if (!isSpecialRigidBodyWall) {
        if (PlayerControllerTrain* train = Train()) train->WallBroken(directionNeeded, false);
    } else {
        StartRoutine(*this, ReleaseAfterBurst(), "ReleaseAfterBurst");
    }
}

Routine BreakableWall::ReleaseAfterBurst() {
    if (PlayerControllerTrain* train = Train())
        StartRoutine(*train, train->RetrieveFollowTargets(true), "RetrieveFollowTargets");
    // As long as the pieces take to fly off. The train is looked up again afterwards because it
    // may be gone by then.
    co_await Seconds(1.f);
    PlayerControllerTrain* train = Train();
    if (!train) co_return;
    train->transform()->SetParent(train->originalParent.get(), true);
    // The head rode with its charging leader; the jump through the gap starts from its tile.
    if (Transform* tile = train->currentPointOnMap.get()) train->transform()->SetPosition(tile->position());
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->ReActivateOriginalCamera();
    // Comes last, so the train moves on only after its parent, position and camera are restored.
    train->WallBroken(directionNeeded, true);
}

Routine BreakableWall::WallToBreakChecker() {
    co_await Seconds(extraTimeToWait + 1.f);
    PlayerControllerTrain* train = Train();
    const float n = train ? static_cast<float>(train->currentArmyCount) : 0.f;
    // Estimates how long the army needs. With amount 20, 20 soldiers and incrementalDelay 0.1 it
    // is 1 * (8 + 0.2) = 8.2 s, so the wait below is 10.2 s; 10 soldiers give 0.5 * 4.2 = 2.1 s.
    const float t =
        amount != 0 ? (n / static_cast<float>(amount)) * (incrementalDelay * n * 4.f + 0.2f) : 0.f;
    Log::Info(std::to_string(t));
    // An army large enough normally bursts the wall during this wait, and Explose then stops this
    // routine. One that is too small waits at least 2 s before giving up.
    if (n >= static_cast<float>(m_Goal)) {
        co_await Seconds(t + 2.f);
        if (m_IsExplosed) co_return;
    } else {
        co_await Seconds(std::max(t, 2.f));
    }
    // Off a frame before the train is told, so soldiers being pushed back cannot open a new
    // attempt through OnTriggerEnter.
    if (BoxCollider* box = m_BoxCollider.get()) box->SetEnabled(false);
    co_await NextFrame();
    if ((train = Train())) train->FailToBreakWall(directionNeeded, isSpecialRigidBodyWall);
    while ((train = Train()) && train->temporaryStopSwipes) {
        // Counts queued before the failure may still fall due, so the tally is cleared every frame
        // while the train is held.
        m_NbrTroopsOnIt = 0;
        co_await NextFrame();
    }
    if (!m_IsExplosed) {
        Log::Info("reset");
        currentIncrementalDelay = 0.f;
        m_NbrTroopsOnIt = 0;
        // Lets the next head soldier open a fresh attempt, with its own checker and delays.
        isTriggered = false;
        UpdateCharge(0.f);
        SetBoxThickness(colliderThickness);
        ShowCount(m_Goal - m_NbrTroopsOnIt);
    }
    co_await Seconds(0.1f);
    while (!((train = Train()) && train->isMoving)) co_await NextFrame();
    if (isSpecialRigidBodyWall) co_await Seconds(2.f);
    // Contacts count again only from here, once the train is moving and, for a rigid-body wall, 2
    // s after that.
    if (BoxCollider* box = m_BoxCollider.get()) box->SetEnabled(true);
}

void BreakableWall::CustomReceiveBall() {
    StopRoutine(*this, kSimulate);
    StartRoutine(*this, SimulateBreak(100), kSimulate);
}

// Goes straight to ReceiveTroop, so no checker is started. A goal of 30 is met by the 30th count,
// about 2.9 s in.
Routine BreakableWall::SimulateBreak(int count) {
    for (int i = 0; i < count; ++i) {
        ReceiveTroop();
        co_await Seconds(0.1f);
    }
}

}  // namespace tt::game
