#pragma once
// Rectangle layout of a user-interface element, next to its Transform. The element's rectangle
// is placed inside its parent's by anchors (fractions of the parent's rectangle), a pivot
// (fraction of its own rectangle), the pivot's offset from the anchor point (anchoredPosition)
// and the size beyond the anchors' span (sizeDelta). Units are canvas units.
//
// The Transform keeps the element's real pose: the layout writes the pivot's local position
// into it. When code moves the Transform directly (a tween of its position, SetParent keeping
// the world pose, Instantiate at a position), the next sync adopts that position and derives
// anchoredPosition from it, so both ways of moving an element agree.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect2D.h"

namespace tt {

class RectTransform final : public Component {
    TT_COMPONENT(RectTransform)
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    /// The pivot's offset from the anchor reference point; syncs with the Transform first.
    Vec2 anchoredPosition();

    void SetAnchorMin(Vec2 a);
    void SetAnchorMax(Vec2 a);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    void SetSizeDelta(Vec2 s);
    /// Moves the element now (its Transform's local x and y follow at once).
    void SetAnchoredPosition(Vec2 p);
    /// Sets the size along one axis (0 x, 1 y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Anchors and pivot in one call, for building panels: e.g. top-right corner = (1, 1), (1, 1).
    void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    /// Stretches over the whole parent (anchors 0..1, no size delta, centred).
    void Stretch();

    /// The element's rectangle in its own local space (the pivot is the origin).
    Rect2D rect() const;
    /// Corners in world space (screen pixels for screen-space canvases): bottom-left,
    /// top-left, top-right, bottom-right. Syncs first.
    void GetWorldCorners(Vec3 out[4]);
    /// The RectTransform of the parent object, or null at a layout root.
    RectTransform* parentRect() const;

    /// Writes the layout into the Transform (or adopts a Transform moved by code). The UI system
    /// does this for every element each frame, parents first; the setters do it for the subtree.
    void Sync();
    /// Sync of this element and all descendants, parents first. An inactive descendant whose
    /// parent rectangle is the one it was last synced in is left alone (it is laid out as
    /// before); its roots go to `skipped` when given, so they can be synced once active again.
    void SyncSubtree(std::vector<RectTransform*>* skipped = nullptr);

    void Visit(FieldVisitor& v) override;

private:
    Vec2 AnchorReference(const Rect2D& parent) const;
    // The rectangle inside `parent` (null at a layout root).
    Rect2D RectIn(const Rect2D* parent) const;
    void SyncIn(const Rect2D* parent);
    void SyncTree(const Rect2D* parent, std::vector<RectTransform*>* skipped);
    // Whether code moved the Transform since the last sync wrote it.
    bool MovedByCode() const;
    // Whether the last sync placed this element inside exactly `parent`.
    bool SyncedIn(const Rect2D& parent) const { return syncedIn_.valid && syncedIn_.rect == parent; }

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchoredPosition_{0};
    Vec2 sizeDelta_{100.f};
    // The local position the last sync wrote; a different value means code moved the Transform.
    Vec2 written_{0};
    bool hasWritten_ = false;
    // The parent rectangle of the last sync. Not copied: a clone has not been synced anywhere.
    struct SyncPlace {
        Rect2D rect{};
        bool valid = false;
        SyncPlace() = default;
        SyncPlace(const SyncPlace&) {}
        SyncPlace& operator=(const SyncPlace&) {
            valid = false;
            return *this;
        }
    } syncedIn_;
};

/// The RectTransform of `go`, added when missing.
RectTransform* EnsureRectTransform(GameObject* go);

}  // namespace tt
