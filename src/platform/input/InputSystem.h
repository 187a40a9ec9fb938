#pragma once
// Installs input into an engine: at FramePhase::Input it feeds a script's due events (headless),
// applies the queue (Input::BeginFrame) and hands applied events to a recorder. The window
// pushes its SDL events with Input::Push before each Engine::Frame.

#include <memory>
#include <optional>
#include <string>

#include "platform/input/InputScript.h"

namespace tt {

class Engine;

class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// Plays `script` from now on (times are engine unscaled time).
    void PlayScript(InputScript script);
    /// Records every applied event to a new file; fails when the file exists or cannot be made.
    Status Record(const std::string& path);
    bool scriptFinished() const { return !player_ || player_->finished(); }

private:
    Engine& engine_;
    int hook_ = 0;
    std::optional<InputScriptPlayer> player_;
    InputRecorder recorder_;
};

}  // namespace tt
