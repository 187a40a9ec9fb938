#pragma once
// A clickable element: onClick runs when the pointer goes down and comes up over the button
// (or anything of its own under it) without a drag taking the press away. The hit area is the
// raycast-target graphics of the button's object and its children.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tt {

class Button : public Component {
    TT_COMPONENT(Button)
public:
    /// A non-interactable button still blocks the pointer but does not click.
    bool interactable = true;
    Event<> onClick;

    /// Runs onClick as a click would (when interactable).
    void Press();

    void OnPointerClick(const PointerEventData&) override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt
