/*
 * Moves a content element with the pointer and keeps it over the viewport, which is the rectangle
 * of this component's own object. A drag adds its scaled delta to the content's anchoredPosition;
 * ClampContent then measures the content in the viewport's space and shifts it back if a gap has
 * opened. No drag state is kept between events, so code may move the content at any time and the
 * next drag continues from there.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"

namespace tt {

// Converts pixels to canvas units: at a vertical scale of 2, a drag of 10 pixels moves the content
// by 5 units. A zero scale yields 1, which keeps the division in OnDrag defined.
float ScrollRect::CanvasScale() const {
    Vec3 s = transform()->lossyScale();
    return s.y != 0 ? std::abs(s.y) : 1.f;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 delta = e.delta / CanvasScale();
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    if (clamped) ClampContent();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {}

void ScrollRect::ClampContent() {
    RectTransform* c = content.get();
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!c || !view) return;
    // The corners below are read through the Transform, so a pending layout change has to reach it
    // first.
    c->Sync();
    // Content bounds in the viewport's local space.
    Rect2D vr = view->rect();
    Rect2D cr = c->rect();
    Vec3 cmin = view->transform()->InverseTransformPoint(c->transform()->TransformPoint(Vec3(cr.min, 0)));
    Vec3 cmax = view->transform()->InverseTransformPoint(c->transform()->TransformPoint(Vec3(cr.max, 0)));
    Vec2 shift{0};
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float lo = cmin[axis], hi = cmax[axis];
        float vlo = vr.min[axis], vhi = vr.max[axis];
        // Example on x: viewport -50..50, content -30..170. The content is wider and lo > vlo, so
        // the shift is -20 and its left edge lands on -50.
        if (hi - lo <= vhi - vlo) {
            // Smaller than the viewport: pin to the left (x) or the top (y).
            shift[axis] = axis == 0 ? vlo - lo : vhi - hi;
        } else if (lo > vlo) {
            shift[axis] = vlo - lo;
        } else if (hi < vhi) {
            shift[axis] = vhi - hi;
        }
    }
    if (shift != Vec2(0)) {
        // From viewport units to the content's parent units.
        Transform* parent = c->transform()->parent();
        // The shift is a displacement, so it goes through the vector transforms, which ignore
        // positions.
        Vec3 w = view->transform()->TransformVector(Vec3(shift, 0));
        Vec3 local = parent ? parent->InverseTransformVector(w) : w;
        c->SetAnchoredPosition(c->anchoredPosition() + Vec2(local));
    }
}

void ScrollRect::Visit(FieldVisitor& v) {
    v("content", content);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("clamped", clamped);
}

}  // namespace tt
