/*
 * Shortens each direct child to between 75 and 100 percent of its height, then turns the parent,
 * which carries the blades along.
 */
#include "game/effects/GrassRandomizer.h"

#include "platform/core/Random.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void GrassRandomizer::Start() {
    for (Transform* blade : transform()->children()) {
        Vec3 s = blade->localScale();
        blade->SetLocalScale({s.x, s.y * Random::Range(0.75f, 1.f), s.z});
    }
    transform()->Rotate(Vec3(0, 0, 1), static_cast<float>(Random::Range(0, 45)), Space::Self);
}

}  // namespace tt::game
