#pragma once
// Base of every behaviour attached to a GameObject. Lifecycle (see Engine::Frame for the order):
// Awake and OnEnable run inside AddComponent/Instantiate when the object is active (otherwise at
// its first activation); Start runs before the first Update; OnDisable/OnDestroy on the way out.
// A disabled component gets no Update/LateUpdate/FixedUpdate but keeps its routines and still
// receives trigger and collision callbacks.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/scene/Object.h"
#include "platform/scene/Pool.h"
#include "platform/scene/Reflection.h"

namespace tt {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

/// Put inside every concrete component class: `TT_COMPONENT(Stickman)`.
#define TT_COMPONENT(Type)                                                               \
public:                                                                                  \
    const char* TypeName() const override {                                              \
        return #Type;                                                                    \
    }                                                                                    \
    uint8_t FrameCallbacks() const override {                                            \
        /* A hook still typed as Component's was not overridden: skip it every frame. */ \
        using Self = Type;                                                               \
        using Hook = void (::tt::Component::*)();                                        \
        return (std::is_same_v<decltype(&Self::Update), Hook> ? 0 : 1) |                 \
               (std::is_same_v<decltype(&Self::LateUpdate), Hook> ? 0 : 2) |             \
               (std::is_same_v<decltype(&Self::FixedUpdate), Hook> ? 0 : 4);             \
    }                                                                                    \
    TT_POOLED(Type)                                                                      \
public:                                                                                  \
    using TypeKeyOwner = Type;                                                           \
    static const void* StaticTypeKey() {                                                 \
        static const char key = 0;                                                       \
        return &key;                                                                     \
    }                                                                                    \
    const void* TypeKey() const override {                                               \
        return StaticTypeKey();                                                          \
    }                                                                                    \
    std::unique_ptr<::tt::Component> CloneComponent() const override {                   \
        return std::make_unique<Type>(*this);                                            \
    }                                                                                    \
                                                                                         \
private:

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    /// Runs OnEnable/OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool on);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    /// Designer fields by name; see Reflection.h.
    virtual void Visit(FieldVisitor&) {}
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    /// One address per concrete component type, for exact type tests without dynamic_cast.
    virtual const void* TypeKey() const { return nullptr; }
    /// Bit 0 Update, bit 1 LateUpdate, bit 2 FixedUpdate: the per-frame hooks the type overrides.
    virtual uint8_t FrameCallbacks() const { return 7; }
    /// Bit 0: overrides a press hook (down, up, click); bit 1: a drag hook (begin, drag, end).
    virtual uint8_t PointerCallbacks() const { return 3; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    // The engine's record of where this component sits in its Update/LateUpdate/FixedUpdate
    // lists; 0 while it is in none (most components override no frame hook).
    uint32_t listRecord_ = 0;
    // One byte of flags: every soldier carries dozens of components.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool inEnabledState_ : 1 = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ : 1 = false;
    bool startQueued_ : 1 = false;
    bool runnable_ : 1 = false;  // started, enabled, active, not being destroyed
};

}  // namespace tt
