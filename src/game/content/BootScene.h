#pragma once
// The boot scene: the persistent managers, the SDK set-up and the splash with its loading bar.

#include <filesystem>
#include <string>

namespace tt::game {

struct BootOptions {
    /// The level catalogue file (normal, boss, bonus lists).
    std::filesystem::path catalogue;
};

/// Registers the "Boot" scene with the engine's scene manager.
void RegisterBootScene(const BootOptions& options);

}  // namespace tt::game
