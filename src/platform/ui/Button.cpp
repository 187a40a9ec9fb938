/*
 * Sends pointer clicks and presses made by code through one interactable check before onClick
 * runs.
 */
#include "platform/ui/Button.h"

namespace tt {

void Button::Press() {
    if (interactable) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Visit(FieldVisitor& v) {
    v("interactable", interactable);
}

}  // namespace tt
