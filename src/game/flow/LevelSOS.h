#pragma once
// A level asset: names one level scene.

#include <string>

namespace tt::game {

struct LevelSOS {
    /// The asset's own name (the file name of the level, without extension).
    std::string name;
    std::string sceneName;

    /// Developer command: the scene name follows the asset's name.
    void InheretNameFromFile() { sceneName = name; }
};

}  // namespace tt::game
