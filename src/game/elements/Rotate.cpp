/*
 * Turns the object every frame by eulerAngles * speed * deltaTime, so the turn per second does not
 * depend on the frame rate.
 */
#include "game/elements/Rotate.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void Rotate::Update() {
    transform()->Rotate(eulerAngles * speed * Time::deltaTime, Space::Self);
}

}  // namespace tt::game
