#pragma once
// Level scenes by name: every "<name>.toml" in the levels folder is a scene, built from the file.

#include <filesystem>

#include "platform/scene/SceneManager.h"

namespace tt::game {

/// The builder of the level file `file`: empty when the file is missing, or when it has
/// problems (each is logged as "file:line: message" and the current scene stays).
SceneManager::Builder LevelSceneBuilder(const std::filesystem::path& file);

/// Installs the scene provider for the level files in `levelsFolder`.
void RegisterLevelScenes(const std::filesystem::path& levelsFolder);

/// The managers, camera, light and panels every level scene carries.
void BuildLevelCommon();

}  // namespace tt::game
