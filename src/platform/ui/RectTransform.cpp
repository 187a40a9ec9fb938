/*
 * Computes rectangles from anchors, pivot and size, and keeps anchoredPosition_ and the
 * Transform's local position in agreement. written_ holds the local x and y of the last sync, so a
 * difference means other code moved the Transform, and that move is adopted instead of
 * overwritten. Setters therefore sync first, change their fields, then sync again, going through
 * the subtree when child rectangles may depend on the change.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"

namespace tt {

namespace {
// The element's Transform, read inline: the layout asks for it several times per element a frame.
Transform* OwnTransform(const Component& c) {
    const GameObject* go = c.gameObject();
    return go ? go->transform() : nullptr;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* t = OwnTransform(*this);
    if (!t || !t->parent()) return nullptr;
    // Only the direct parent counts: under a plain Transform the element is a layout root.
    return t->parent()->gameObject()->GetComponent<RectTransform>();
}

Rect2D RectTransform::RectIn(const Rect2D* parent) const {
    // The rectangle is in the element's own space with the pivot at the origin. With a parent 200
    // wide, anchors 0 to 1 and sizeDelta -20, the width is 180; pivot 0.5 then puts it from -90 to
    // 90.
    Vec2 size = sizeDelta_;
    if (parent) size += parent->size() * (anchorMax_ - anchorMin_);
    Vec2 min = -pivot_ * size;
    return {min, min + size};
}

Rect2D RectTransform::rect() const {
    if (RectTransform* p = parentRect()) {
        // Climbs to the layout root on each call, which is why SyncTree passes rectangles down
        // instead.
        const Rect2D parent = p->rect();
        return RectIn(&parent);
    }
    return RectIn(nullptr);
}

Vec2 RectTransform::AnchorReference(const Rect2D& parent) const {
    // The point in the parent's space that anchoredPosition_ is measured from. For a parent from
    // -100 to 100 with both anchors at 1, it is 100, the right edge.
    return parent.min + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Sync() {
    RectTransform* p = parentRect();
    if (!p) {
        SyncIn(nullptr);
        return;
    }
    const Rect2D parent = p->rect();
    SyncIn(&parent);
}

bool RectTransform::MovedByCode() const {
    const Transform* t = OwnTransform(*this);
    // An element that was never synced counts as moved, so SyncTree does not skip it.
    if (!t || !hasWritten_) return true;
    const Vec3 lp = t->localPosition();
    return lp.x != written_.x || lp.y != written_.y;
}

void RectTransform::SyncIn(const Rect2D* parent) {
    Transform* t = OwnTransform(*this);
    if (!t) return;
    Vec3 lp = t->localPosition();
    syncedIn_.valid = parent != nullptr;
    if (parent) syncedIn_.rect = *parent;
    if (!parent) {
        // A layout root (a canvas, or a loose element): its Transform is the truth.
        anchoredPosition_ = Vec2(lp);
        written_ = Vec2(lp);
        hasWritten_ = true;
        return;
    }
    Vec2 ref = AnchorReference(*parent);
    // With the reference at 100 and 110 written last, a Transform found at 130 makes the anchored
    // position 30. On the first sync there is nothing to compare with, so the stored anchored
    // position wins and the Transform follows it.
    if (hasWritten_ && (lp.x != written_.x || lp.y != written_.y)) anchoredPosition_ = Vec2(lp) - ref;
    Vec2 target = ref + anchoredPosition_;
    // Only x and y belong to the layout; z is kept as found.
    if (lp.x != target.x || lp.y != target.y) t->SetLocalPosition({target.x, target.y, lp.z});
    written_ = target;
    hasWritten_ = true;
}

void RectTransform::SyncSubtree(std::vector<RectTransform*>* skipped) {
    RectTransform* p = parentRect();
    if (!p) {
        SyncTree(nullptr, skipped);
        return;
    }
    const Rect2D parent = p->rect();
    SyncTree(&parent, skipped);
}

void RectTransform::SyncTree(const Rect2D* parent, std::vector<RectTransform*>* skipped) {
    // Top down: each element's rectangle comes from its parent's, found once.
    SyncIn(parent);
    Transform* t = OwnTransform(*this);
    if (!t) return;
    const Rect2D own = RectIn(parent);
    for (Transform* c : t->children()) {
        GameObject* go = c->gameObject();
        auto* rt = go->GetComponent<RectTransform>();
        // The walk stops at a child without a RectTransform; anything below it is not laid out
        // from here.
        if (!rt) continue;
        // A hidden panel whose place did not change is where a sync would put it; its own
        // setters sync it when it changes itself.
        if (!go->activeSelf() && rt->SyncedIn(own) && !rt->MovedByCode()) {
            if (skipped) skipped->push_back(rt);
            continue;
        }
        rt->SyncTree(&own, skipped);
    }
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Sync();  // adopt any pending move of the Transform first, so it is not applied later
    anchoredPosition_ = p;
    // For a layout root the closing Sync reads the position back from the Transform, so it must be
    // written there first or the new value would be lost.
    if (!parentRect()) {
        if (Transform* t = transform()) {
            Vec3 lp = t->localPosition();
            t->SetLocalPosition({p.x, p.y, lp.z});
        }
    }
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 a) {
    // A pending move has to be turned into an anchored position while the old anchors still hold;
    // measured from the new reference it would come out wrong.
    Sync();
    anchorMin_ = a;
    SyncSubtree();
}

void RectTransform::SetAnchorMax(Vec2 a) {
    Sync();
    anchorMax_ = a;
    SyncSubtree();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    SyncSubtree();
}

void RectTransform::SetPivot(Vec2 p) {
    Sync();
    pivot_ = p;
    SyncSubtree();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    Sync();
    sizeDelta_ = s;
    SyncSubtree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Sync();
    float parentSize = 0;
    if (RectTransform* p = parentRect()) parentSize = p->rect().size()[axis];
    // The inverse of RectIn: for size 150 in a parent of 200 with anchors 0 to 1, sizeDelta
    // becomes -50. Axis 0 is x, 1 is y.
    sizeDelta_[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    SyncSubtree();
}

void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                              Vec2 sizeDelta) {
    Sync();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    // Set after the first Sync, so the given position replaces any move that Sync adopted.
    anchoredPosition_ = anchoredPosition;
    if (!parentRect())
        if (Transform* t = transform())
            t->SetLocalPosition({anchoredPosition.x, anchoredPosition.y, t->localPosition().z});
    SyncSubtree();
}

void RectTransform::Stretch() {
    // Full anchors with zero sizeDelta and offset make the rectangle match the parent's.
    SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
    Sync();
    Rect2D r = rect();
    Transform* t = transform();
    // Clockwise from the bottom-left corner, with y up.
    out[0] = t->TransformPoint({r.min.x, r.min.y, 0});
    out[1] = t->TransformPoint({r.min.x, r.max.y, 0});
    out[2] = t->TransformPoint({r.max.x, r.max.y, 0});
    out[3] = t->TransformPoint({r.max.x, r.min.y, 0});
}

void RectTransform::Visit(FieldVisitor& v) {
    // The visitor gets the fields themselves and no sync runs here; loaded values reach a child's
    // Transform at its next sync.
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchoredPosition_);
    v("sizeDelta", sizeDelta_);
}

RectTransform* EnsureRectTransform(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

}  // namespace tt
