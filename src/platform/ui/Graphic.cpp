/*
 * Supplies the RectTransform an element draws in, or null without a game object, and exposes its
 * saved fields.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tt {

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? EnsureRectTransform(gameObject()) : nullptr;
}

void Graphic::Visit(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

}  // namespace tt
