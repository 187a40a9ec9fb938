/*
 * Update turns the object by rotateVector * speed * deltaTime; switching isActive off leaves it at
 * the rotation it has reached.
 */
#include "game/elements/Rotator.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void Rotator::Update() {
    if (!isActive) return;
    transform()->Rotate(rotateVector * speed * Time::deltaTime, selfRotation ? Space::Self : Space::World);
}

}  // namespace tt::game
