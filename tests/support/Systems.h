#pragma once
// Unit tests build their engine through the composition root, as the program does: the engine
// alone, or with the few systems the test drives, torn down in the root's order.

#include <initializer_list>

#include "game/root/GameSystems.h"

namespace tt::test {

/// The engine alone plus the systems named, e.g. Only({&game::SystemsOptions::routines}).
inline game::SystemsOptions Only(std::initializer_list<bool game::SystemsOptions::*> systems = {}) {
    game::SystemsOptions o = game::SystemsOptions::None();
    for (bool game::SystemsOptions::*s : systems) o.*s = true;
    return o;
}

}  // namespace tt::test
