#pragma once
// Base of the visible elements (Image, Text): a colour and whether the element catches the
// pointer. Lives next to a RectTransform (the UI system adds one when it finds it missing).

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt {

class DrawList2D;
class RectTransform;
struct UiDrawContext;

class Graphic : public Component {
public:
    Color color = Color::White();
    /// Pointer events stop at this element (it is a candidate of the hit test).
    bool raycastTarget = true;

    /// Plain accessors, for tweens and bindings.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }

    /// The element's RectTransform, added when missing.
    RectTransform* rectTransform() const;

    /// Appends this element's items for the overlay.
    virtual void Draw(const UiDrawContext& ctx, DrawList2D& out) const = 0;

    void Visit(FieldVisitor& v) override;
};

}  // namespace tt
