/*
 * Finds an enum value's data-file name by its number, with "?" for a number outside the table.
 */
#include "game/shared/GameTypes.h"

namespace tt::game {

const char* ToString(GameState s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < EnumNames<GameState>::count ? EnumNames<GameState>::names[i] : "?";
}

const char* ToString(LevelType t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < EnumNames<LevelType>::count ? EnumNames<LevelType>::names[i] : "?";
}

}  // namespace tt::game
