#pragma once
// Base of every behaviour attached to a GameObject. Lifecycle (see Engine::Frame for the order):
// Awake and OnEnable run inside AddComponent/Instantiate when the object is active (otherwise at
// its first activation); Start runs before the first Update; OnDisable/OnDestroy on the way out.
// A disabled component gets no Update/LateUpdate/FixedUpdate but keeps its routines and still
// receives trigger and collision callbacks.

#include <memory>

#include "platform/scene/Object.h"
#include "platform/scene/Reflection.h"

namespace tt {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

/// Put inside every concrete component class: `TT_COMPONENT(Stickman)`.
#define TT_COMPONENT(Type)                                                                     \
public:                                                                                        \
    const char* TypeName() const override { return #Type; }                                    \
    std::unique_ptr<::tt::Component> CloneComponent() const override {                         \
        return std::make_unique<Type>(*this);                                                  \
    }                                                                                          \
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
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inEnabledState_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool startQueued_ = false;
};

}  // namespace tt
