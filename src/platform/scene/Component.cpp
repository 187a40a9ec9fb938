/*
 * Keeps a component's enabled flag in step with its lifecycle hooks. With no owner, an inactive
 * owner or a destroyed component, SetEnabled only stores the flag; otherwise the Engine refreshes
 * the runnable bit and OnEnable or OnDisable follows.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tt {

// Only the enabled flag is copied; owner, list record and lifecycle bits keep their defaults, so
// the copy goes through its own Awake and Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
    Engine& e = Engine::Get();
    e.RefreshRunnable(this);
    if (on) {
        e.ActivateComponent(this);
    } else if (inEnabledState_) {
        inEnabledState_ = false;
        e.RefreshRunnable(this);
        OnDisable();
    }
}

}  // namespace tt
