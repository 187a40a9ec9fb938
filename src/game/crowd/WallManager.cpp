/*
 * Negates the piece's world x, so a second call undoes the first.
 */
#include "game/crowd/WallManager.h"

#include "platform/scene/Transform.h"

namespace tt::game {

void WallManager::FlipMe() {
    Vec3 p = transform()->position();
    p.x = -p.x;
    transform()->SetPosition(p);
}

}  // namespace tt::game
