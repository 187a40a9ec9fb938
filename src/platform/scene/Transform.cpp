/*
 * Holds the local position, rotation and scale as the source and derives world values from them on
 * demand. Changing a pose or a parent goes through MarkDirty, which flags the node and the clean
 * nodes below it. A later read runs UpdateWorld, which refreshes the ancestors first and then the
 * node. Both rely on one rule: no clean node sits below a dirty one. World-space setters convert
 * into the parent's space and store through the local setters.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/FreeList.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tt {

namespace {
// Few transforms have a listener (those of colliders and agents), so theirs live here.
struct ListenerRecord {
    TransformListener* listener = nullptr;
    uint32_t cookie = 0;
};
// The table starts with one blank record, so index 0 is taken and listenerRecord_ can use 0 for
// none.
std::vector<ListenerRecord>& ListenerRecords() {
    // Leaked on purpose, like the pools: transforms may outlive static destruction at exit.
    static auto* records = new std::vector<ListenerRecord>(1);
    return *records;
}
std::vector<uint32_t>& FreeListenerRecords() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
}  // namespace

Transform::Transform(const Transform& o)
    : Component(o),
      localRotation_(o.localRotation_),
      localPosition_(o.localPosition_),
      localScale_(o.localScale_) {}

Transform::~Transform() {
    if (listenerRecord_) SetListener(nullptr);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) {
        // Setting the same parent again still makes the object the last child.
        if (parent_) SetAsLastSibling();
        return;
    }
    TT_ASSERT(newParent != this && !(newParent && newParent->IsChildOf(this)),
              "SetParent would make a cycle");
    GameObject* go = gameObject();
    TT_ASSERT(!newParent || newParent->gameObject()->isTemplate() == go->isTemplate(),
              "templates and live objects cannot be parented to each other");
    Vec3 wp{};
    Quat wr{};
    Vec3 ws{};
    // World values are worked out through the old parent, so they must be read before the link
    // changes.
    if (keepWorld) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    bool wasRoot = parent_ == nullptr;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives a local 3. On an axis where the
            // parent's scale is 0 the local scale becomes 0 instead of dividing by zero.
            localScale_ =
                Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stay, since the pose now follows another parent. It also
    // keeps a clean node from ending up below a dirty parent, whose MarkDirty returns early and
    // would not reach it.
    MarkDirty();
    if (!go->isTemplate() && (wasRoot != (parent_ == nullptr))) {
        // Only roots may survive loads.
        if (parent_) go->dontDestroyOnLoad_ = false;
    }
    go->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : !go->isTemplate());
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

// The index counts positions after this child is taken out: with children A, B, C, moving A to 1
// gives B, A, C. A negative or too large index means last, and a root is left alone.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    if (index < 0 || index > static_cast<int>(c.size())) index = static_cast<int>(c.size());
    c.insert(c.begin() + index, this);
}

// Follows the first child that matches each name, without trying later siblings of the same name.
// An empty path returns this transform, and a trailing slash is ignored, so "a/" gives a.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* ch : cur->children_)
            if (ch->gameObject()->name == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Ten writes with no read between them bump version_ and call the listener at most once, because
// the first leaves dirty_ set.
void Transform::MarkDirty() {
    // A read cleans the ancestors first, so below a dirty node every node is dirty already and
    // has been counted; each pose read through version() is clean, so a bump here is enough.
    if (dirty_) return;
    dirty_ = true;
    ++version_;
    if (listenerRecord_) {
        const ListenerRecord& r = ListenerRecords()[listenerRecord_];
        r.listener->OnTransformChanged(r.cookie);
    }
    // Children are only visited when one may be clean: a child's read flags its parent, and
    // every child of a dirty node is dirty, so most changes during a frame touch no child.
    if (!hasCleanChild_) return;
    hasCleanChild_ = false;
    for (Transform* c : children_) c->MarkDirty();
}

TransformListener* Transform::listener() const {
    return listenerRecord_ ? ListenerRecords()[listenerRecord_].listener : nullptr;
}

// Setting the same listener again only replaces its cookie. Null blanks the slot and puts its
// index on the free list for another transform.
void Transform::SetListener(TransformListener* listener, uint32_t cookie) {
    TT_ASSERT(!listener || !listenerRecord_ || this->listener() == listener, "a transform has one listener");
    std::vector<ListenerRecord>& records = ListenerRecords();
    if (!listener) {
        if (listenerRecord_) {
            records[listenerRecord_] = {};
            FreeListenerRecords().push_back(listenerRecord_);
            listenerRecord_ = 0;
        }
        return;
    }
    if (!listenerRecord_) {
        listenerRecord_ = TakeFreeIndex(records, FreeListenerRecords());
    }
    records[listenerRecord_] = {listener, cookie};
}

// The parent is brought up to date first because the products below read its cached members
// directly. The recursion stops at the first clean ancestor.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldMatrix_ = parent_ ? parent_->worldMatrix_ * math::TRS(localPosition_, localRotation_, localScale_)
                           : math::TRS(localPosition_, localRotation_, localScale_);
    dirty_ = false;
    // Without this flag the parent's next MarkDirty would skip its children, and this node would
    // go on returning an old pose.
    if (parent_) parent_->hasCleanChild_ = true;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalRotationNormalized(Quat q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

// The parent's matrix is current once UpdateWorld returns. The call also marks this node clean, so
// that the next change reaches the listener.
Vec3 Transform::position() const {
    UpdateWorld();
    return parent_ ? Vec3(parent_->worldMatrix_ * Vec4(localPosition_, 1.f)) : localPosition_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}
const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix_;
}
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as (14 - 10) / 2 = 2.
void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.f));
}
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.f));
}
Vec3 Transform::TransformVector(Vec3 v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0.f));
}
Vec3 Transform::InverseTransformVector(Vec3 v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0.f));
}

void Transform::Translate(Vec3 d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(Vec3 euler, Space relativeTo) {
    Quat q = math::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis));
    else
        SetRotation(math::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    // The offset from the point is what turns: an object at x = 3 turned 180 degrees about a y
    // axis through x = 1 ends at x = -1.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (math::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

// The visitor gets copies, and only changed ones go back through the setters. An edit thus marks
// the pose dirty, while a visitor that just reads leaves version_ and the cached values alone.
void Transform::Visit(FieldVisitor& v) {
    Vec3 p = localPosition_, s = localScale_;
    Quat r = localRotation_;
    v("localPosition", p);
    v("localRotation", r);
    v("localScale", s);
    if (p != localPosition_) SetLocalPosition(p);
    if (r != localRotation_) SetLocalRotation(r);
    if (s != localScale_) SetLocalScale(s);
}

}  // namespace tt
