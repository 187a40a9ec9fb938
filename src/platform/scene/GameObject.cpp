/*
 * Keeps a scene node's tag, active flags and component list, and calls the Engine when tag,
 * activation or components change. Tags are stored as numbers into one shared table, so equal tags
 * cost one string. Activation flows down the tree: SetActive changes a node's own flag, then
 * RefreshActive works out the effective one and goes on to the children only if it changed.
 */
#include "platform/scene/GameObject.h"

#include <deque>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"

namespace tt {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go first (in reverse), the transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

namespace {
struct TagTable {
    std::deque<std::string> names{"Untagged"};  // a deque: tag() hands out references
    std::unordered_map<std::string, uint32_t> numbers{{"Untagged", 0}};
};
TagTable& Tags() {
    // Leaked on purpose, like the pools: objects may outlive static destruction at exit.
    static auto* table = new TagTable();
    return *table;
}
}  // namespace

const std::string& GameObject::TagName(uint32_t tag) {
    return Tags().names[tag];
}

// The number offered is the table's size before the push, so it matches the position in names: the
// first new tag gets 1.
uint32_t GameObject::InternTag(const std::string& tag) {
    TagTable& t = Tags();
    auto [it, added] = t.numbers.try_emplace(tag, static_cast<uint32_t>(t.names.size()));
    if (added) t.names.push_back(tag);
    return it->second;
}

void GameObject::SetTag(std::string tag) {
    if (tag == this->tag()) return;
    std::string old = this->tag();
    tag_ = InternTag(tag);
    if (inWorld_) Engine::Get().IndexTag(this, old);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_->parent();
    // A root has no parent to ask, so it counts as under an active one unless it is a template.
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : !isTemplate_);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !isTemplate_;
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    Engine& e = Engine::Get();
    // A parent's components hear of activation before its children's, both ways.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Reached by index because a callback may attach components, which can reallocate the
        // vector.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (now)
            e.ActivateComponent(c);
        else
            e.DeactivateComponent(c);
        // The nested call has already carried the newer state to components and children; going on
        // would apply a stale one.
        if (activeInHierarchy_ != now) return;  // a callback flipped us again
    }
    auto kids = transform_->children();
    for (Transform* child : kids) child->gameObject()->RefreshActive(activeInHierarchy_);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    TT_ASSERT(c, "null component");
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (!isTemplate_) Engine::Get().OnComponentAttached(raw);
    return raw;
}

}  // namespace tt
