#pragma once
// A viewport whose content node follows drags along the enabled axes. Clamped: the content
// stays covering the viewport (content smaller than the viewport stays at its top-left).
// Code may also move the content directly (anchoredPosition or a tween of its position).

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace tt {

class ScrollRect : public Component {
    TT_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    /// Clamp the content to the viewport after each drag.
    bool clamped = true;

    /// Keeps the content within bounds on the enabled axes.
    void ClampContent();

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void Visit(FieldVisitor& v) override;

private:
    float CanvasScale() const;
};

}  // namespace tt
