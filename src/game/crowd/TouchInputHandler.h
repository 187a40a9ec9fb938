#pragma once
// Turns the primary pointer's drags into swipes: one event per direction, and one that carries the
// direction (the train follows that one).

#include "game/shared/GameTypes.h"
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
    /// Raised after the direction's own event.
    Event<MoveDirection> swipeEvent;

    void Update() override;
    void Visit(FieldVisitor& v) override;

    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    void OnSwipeUp() { Raise(m_MyEventU, MoveDirection::UP); }
    void OnSwipeDown() { Raise(m_MyEventD, MoveDirection::DOWN); }
    void OnSwipeRight() { Raise(m_MyEventR, MoveDirection::RIGHT); }
    void OnSwipeLeft() { Raise(m_MyEventL, MoveDirection::LEFT); }

private:
    void Raise(Event<>& directionEvent, MoveDirection direction) {
        directionEvent.Invoke();
        swipeEvent.Invoke(direction);
    }
};

}  // namespace tt::game
