/*
 * Launches copies of ball from spawnPoint, either from a routine that Start begins or whenever
 * Shoot is called directly.
 */
#include "game/elements/Shooter.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void Shooter::Visit(FieldVisitor& v) {
    v("ball", ball);
    v("spawnPoint", spawnPoint);
    v("target", target);
    v("shootAudioClip", shootAudioClip);
    v("shootEvery", shootEvery);
}

void Shooter::Start() {
    if (shootEvery > 0.f) StartRoutine(*this, Repeat(), "Repeat");
}

Routine Shooter::Repeat() {
    while (true) {
        // The wait comes first, so the opening shot leaves shootEvery seconds after the start.
        co_await Seconds(shootEvery);
        Shoot();
    }
}

void Shooter::Shoot() {
    if (!ball || !spawnPoint) return;
    GameObject* shot = Instantiate(*ball, spawnPoint->position(), Quat(1, 0, 0, 0));
    shot->SetActive(true);
    // Shots fly for a while and are gone.
    Destroy(shot, 5.f);
    // Aiming must precede the impulse, which pushes along the forward axis set here. Without a
    // target the shot keeps the identity rotation it was created with.
    if (target) shot->transform()->LookAt(target->position());
    if (auto* rb = shot->GetComponent<Rigidbody>())
        rb->AddForce(shot->transform()->forward(), ForceMode::Impulse);
    if (AudioSource* audio = shootAudioClip.get()) audio->Play();
}

}  // namespace tt::game
