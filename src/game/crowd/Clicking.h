#pragma once
// A press-and-release scale effect for buttons, on unscaled time so it works while the game is paused.

#include "platform/scene/Component.h"

namespace tt::game {

class Clicking : public Component {
    TT_COMPONENT(Clicking)
public:
    float defaultScale = 1.f;

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
};

}  // namespace tt::game
