#pragma once
// Level scenes by name: every "<name>.toml" in the levels folder is a scene.

#include <filesystem>

namespace tt::game {

/// Installs the scene provider for the level files in `levelsFolder`.
void RegisterLevelScenes(const std::filesystem::path& levelsFolder);

/// The managers, camera, light and panels every level scene carries.
void BuildLevelCommon();

}  // namespace tt::game
