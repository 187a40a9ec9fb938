/*
 * Ties the static Input state to one engine: the constructor resets it and installs a frame hook
 * and a callback, and the destructor removes both, since each captures `this`.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace tt {

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    Input::Reset();
    hook_ = engine_.AddHook(FramePhase::Input, [this] {
        // Feeding comes before BeginFrame so that events due now are applied in this frame.
        if (player_) player_->Feed(Time::unscaledTime);
        Input::BeginFrame();
    });
    Input::onApplied = [this](const InputEvent& e) { recorder_.Write(Time::unscaledTime, e); };
}

InputSystem::~InputSystem() {
    engine_.RemoveHook(hook_);
    Input::onApplied = nullptr;
    Input::Reset();
}

void InputSystem::PlayScript(InputScript script) {
    player_.emplace(std::move(script));
}

Status InputSystem::Record(const std::string& path) {
    return recorder_.Open(path);
}

}  // namespace tt
