#pragma once
// Level scenes by name: every "<name>.toml" in the levels folder is a scene, built from the file.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.h"

namespace tt::game {

/// The builder of the level file `file`: empty when the file is missing. A file with problems
/// logs each as "file:line: message"; the current scene stays, except the boot scene, which
/// gives way to a scene that shows the problems.
SceneManager::Builder LevelSceneBuilder(const std::filesystem::path& file);

/// The first `maxLines` lines of `problems` ("file:line: message" lines) as a screen shows them:
/// "line N: message", each cut to what fits (the log holds them whole).
std::vector<std::string> ProblemLines(const std::string& problems, size_t maxLines);

/// A scene with a camera and the first lines of `problems` on screen; no game runs in it.
void BuildLevelProblems(const std::string& level, const std::string& problems);

/// Installs the scene provider for the level files in `levelsFolder`.
void RegisterLevelScenes(const std::filesystem::path& levelsFolder);

/// The managers, camera, light and panels every level scene carries.
void BuildLevelCommon();

class GameManager;
/// The rig on the manager's cameras: the player camera's loose follow, the fit of every virtual
/// camera to the screen's shape and the main camera's depth texture.
void BuildCameraRig(GameManager& gm);

}  // namespace tt::game
