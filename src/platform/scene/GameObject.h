#pragma once
// A named node of the scene with a tag, a layer, an active flag, a Transform and components.
// Objects are created through the Engine (GameObject::Create, Instantiate) and owned by it.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace tt {

/// A final component type that declares its own type key (TT_COMPONENT in the class itself).
template <class T>
concept HasOwnTypeKey = std::is_final_v<T> && requires {
    typename T::TypeKeyOwner;
} && std::is_same_v<typename T::TypeKeyOwner, T>;

class Engine;

class GameObject final : public Object {
    TT_POOLED(GameObject)
public:
    ~GameObject() override;
    const char* TypeName() const override { return "GameObject"; }

    /// A new active root object (or child of `parent`) in the running world.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;
    int layer = 0;

    const std::string& tag() const { return TagName(tag_); }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view t) const { return tag() == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    /// Destroy was called; the object still lives until the end of the frame.
    bool isDestroyed() const { return destroyRequested_; }
    bool isTemplate() const { return isTemplate_; }

    Transform* transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    /// Takes ownership; runs Awake/OnEnable now when the object is active.
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        if constexpr (HasOwnTypeKey<T>) {
            // A final type is found by its key: no walk through the type hierarchy.
            const void* key = T::StaticTypeKey();
            for (auto& c : components_)
                if (c->TypeKey() == key && !c->destroyed_) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// Searches this object, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Starts with this object itself, then walks up.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActive(bool parentActive);
    /// The tag behind an interned number; 0 is "Untagged".
    static const std::string& TagName(uint32_t tag);
    static uint32_t InternTag(const std::string& tag);

    // Ordered so that nothing pads: a soldier is some twenty objects.
    uint32_t tag_ = 0;  // interned: the same few tags are shared by thousands of objects
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t worldSlot_ = 0;  // index in the engine's object list
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = true;
    bool destroyRequested_ : 1 = false;
    bool dontDestroyOnLoad_ : 1 = false;
    bool isTemplate_ : 1 = false;
    bool inWorld_ : 1 = false;  // registered with the engine's root list / tag index
};

}  // namespace tt
