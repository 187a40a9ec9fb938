#include "game/elements/Shooter.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void Shooter::Visit(FieldVisitor& v) {
    v("ball", ball);
    v("spawnPoint", spawnPoint);
    v("target", target);
    v("shootAudioClip", shootAudioClip);
}

void Shooter::Shoot() {
    if (!ball || !spawnPoint) return;
    GameObject* shot = Instantiate(*ball, spawnPoint->position(), Quat(1, 0, 0, 0));
    shot->SetActive(true);
    if (target) shot->transform()->LookAt(target->position());
    if (auto* rb = shot->GetComponent<Rigidbody>())
        rb->AddForce(shot->transform()->forward(), ForceMode::Impulse);
    if (AudioSource* audio = shootAudioClip.get()) audio->Play();
}

}  // namespace tt::game
