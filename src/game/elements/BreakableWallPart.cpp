/*
 * Throws one wall piece away: its collider goes off at once, then three tweens of 1 s move, spin
 * and shrink it, and the object is destroyed after the same second.
 */
#include "game/elements/BreakableWallPart.h"

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void BreakableWallPart::Visit(FieldVisitor& v) {
    v("m_Collider", m_Collider);
    v("m_BorderLeft", m_BorderLeft);
    v("m_BorderRight", m_BorderRight);
}

void BreakableWallPart::Explose(float m_Coef) {
    if (Collider* c = m_Collider.get()) c->SetEnabled(false);
    Transform& t = *transform();
    const float r1 = Random::Range(-5.f, 5.f);
    const float r2 = Random::Range(-10.f, 0.f);
    const float r3 = static_cast<float>(Random::Range(-360, 360));
    // The coefficient scales and can flip the throw: 0.5 gives x within 2.5 either way and y from
    // -5 to 0, while -0.5 turns y into 0 to 5.
    Tweens::MoveLocal(t, t.localPosition() + Vec3(r1, r2, 0.f) * m_Coef, 1.f).SetEase(Ease::Linear);
    Tweens::RotateLocal(t, Vec3(0.f, 0.f, r3), 1.f).SetEase(Ease::Linear);
    Tweens::Scale(t, Vec3(0.f), 1.f).SetEase(Ease::OutSine);
    Destroy(gameObject(), 1.f);
}

}  // namespace tt::game
