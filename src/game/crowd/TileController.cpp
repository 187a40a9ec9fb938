/*
 * Sets up one ground tile and carries out later changes to it. On start the tile announces itself
 * as a free gate spot if it may be one, then removes itself when a wall overlaps it. Grass and
 * recolour requests run as delayed routines, so their result lands after the call has returned.
 */
#include "game/crowd/TileController.h"

#include "platform/physics/Collider.h"

#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void TileController::Visit(FieldVisitor& v) {
    v("myCollider", myCollider);
    VisitLayerMask(v, "wallLayer", wallLayer);
    v("fakeGround", fakeGround);
    v("canBeColored", canBeColored);
    v("myGrass", myGrass);
    v("myGrassEffect", myGrassEffect);
    v("isCanBePlacement", isCanBePlacement);
}

void TileController::Start() {
    if (isCanBePlacement) {
        GameManager* gm = GameManager::sharedInstance.get();
        if (gm && fakeGround && gm->tilePlacementMaterial) fakeGround->SetMaterial(gm->tilePlacementMaterial);
        SetIsAquire(false);
    }
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        // OverlapBox takes half extents, so a quarter of the size tests only the middle of the
        // tile: a side of 1 gives 0.25, a box 0.5 wide. Walls that merely touch the tile's edge do
        // not remove it.
        const Vec3 half = myCollider ? myCollider->size() / 4.f : Vec3(0.25f);
        if (!world->OverlapBox(transform()->position(), half, Quat(1, 0, 0, 0), wallLayer).empty()) {
            Destroy(gameObject());
            return;
        }
    }
    if (myGrass) Destroy(myGrass->gameObject());
}

void TileController::CutGrass(float delay, bool isDoGrassEffect) {
    if (!myGrass) return;
    StartRoutine(*this, DelayedCut(delay, isDoGrassEffect), "DelayedCut");
}

Routine TileController::DelayedCut(float delay, bool isDoGrassEffect) {
    if (!myGrassEffect) co_return;
    if (isDoGrassEffect) {
        if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayCutSword();
        myGrassEffect->SetActive(true);
    } else {
        Destroy(myGrassEffect.get());
    }
    co_await Seconds(delay);
    if (myGrass) Destroy(myGrass->gameObject());
}

void TileController::ColorFakeGround(MaterialPtr newMat, float delay) {
    if (!canBeColored || !fakeGround || fakeGround->sharedMaterial() == newMat) return;
    StartRoutine(*this, DelayedColorGround(std::move(newMat), delay), "DelayedColorGround");
}

Routine TileController::DelayedColorGround(MaterialPtr newMat, float delay) {
    co_await Seconds(delay);
    if (fakeGround) fakeGround->SetMaterial(newMat);
    // Cleared only once the colour is on, so a request made during the delay still passes the
    // check in ColorFakeGround, while later ones are ignored.
    canBeColored = false;
}

// Every call shifts the shared count, even if the value stays the same, so call it only on a real
// change. Start's false adds 1 and a later true takes it back.
void TileController::SetIsAquire(bool val) {
    isAquired = val;
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->ModifyEmptySpots(val ? -1 : +1);
}

void TileController::FlipMe() {
    Vec3 p = transform()->position();
    p.x = -p.x;
    transform()->SetPosition(p);
}

}  // namespace tt::game
