#pragma once
// What the game reaches outside itself, set up once by the program (or a test) before the boot
// scene is built: the data folder, the preference store and the SDK stand-ins.

#include <memory>
#include <optional>

#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace tt::game {

struct GameServices {
    std::optional<storage::PersistentFolder> folder;
    std::unique_ptr<storage::PreferenceStore> prefs;
};

/// The process-wide services; empty until the program or a test fills them.
GameServices& Services();
/// The preference store; asserts that it was set up.
storage::PreferenceStore& Prefs();

}  // namespace tt::game
