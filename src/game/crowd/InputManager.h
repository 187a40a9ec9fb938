#pragma once
// The full-screen surface: a tap in the main menu starts the level.

#include "platform/scene/Component.h"

namespace tt::game {

class InputManager : public Component {
    TT_COMPONENT(InputManager)
public:
    static inline Ref<InputManager> sharedInstance;

    void Awake() override;
    void OnDestroy() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData&) override {}
    void OnEndDrag(const PointerEventData&) override {}
};

}  // namespace tt::game
