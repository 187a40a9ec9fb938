#include "game/effects/Jellyfier.h"

namespace tt::game {

void Jellyfier::ApplyPressureToPointCustom(Vec3, float) {}

}  // namespace tt::game
