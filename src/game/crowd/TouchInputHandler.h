#pragma once
// Turns the primary pointer's drags into four swipe events (the scene binds them to the train).

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class TouchInputHandler : public Component {
    TT_COMPONENT(TouchInputHandler)
public:
    /// Where the current gesture started (the system's own naming).
    Vec2 fingerUp{0};
    /// The pointer's latest position.
    Vec2 fingerDown{0};
    bool mouseDown = false;
    bool detectSwipeOnlyAfterRelease = false;
    float SWIPE_THRESHOLD = 20.f;
    Event<> m_MyEventU;
    Event<> m_MyEventD;
    Event<> m_MyEventL;
    Event<> m_MyEventR;

    void Update() override;
    void Visit(FieldVisitor& v) override;

    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    void OnSwipeUp() { m_MyEventU.Invoke(); }
    void OnSwipeDown() { m_MyEventD.Invoke(); }
    void OnSwipeRight() { m_MyEventR.Invoke(); }
    void OnSwipeLeft() { m_MyEventL.Invoke(); }
};

}  // namespace tt::game
