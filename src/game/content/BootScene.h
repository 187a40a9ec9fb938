#pragma once
// The boot scene: the persistent managers, the SDK set-up and the splash with its loading bar.

#include <filesystem>
#include <string>

namespace tt::game {

struct BootOptions {
    /// The level catalogue file (normal, boss, bonus lists).
    std::filesystem::path catalogue;
    /// When set, this scene is played instead of the catalogue's next level.
    std::string levelOverride;
};

/// Registers the "Boot" scene with the engine's scene manager.
void RegisterBootScene(const BootOptions& options);

}  // namespace tt::game
