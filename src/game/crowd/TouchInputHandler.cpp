/*
 * Measures the pointer's travel from the gesture's start and raises a swipe once it passes the
 * threshold, either while the pointer is held or only on release.
 */
#include "game/crowd/TouchInputHandler.h"

#include <cmath>

#include "platform/input/Input.h"

namespace tt::game {

void TouchInputHandler::Visit(FieldVisitor& v) {
    v("detectSwipeOnlyAfterRelease", detectSwipeOnlyAfterRelease);
    v("SWIPE_THRESHOLD", SWIPE_THRESHOLD);
}

void TouchInputHandler::Update() {
    if (Input::GetMouseButtonDown(0)) {
        mouseDown = true;
        fingerUp = fingerDown = Input::mousePosition();
    }
    if (mouseDown && !detectSwipeOnlyAfterRelease) {
        fingerDown = Input::mousePosition();
        checkSwipe();
    }
    // In live mode the block above has already run this frame; a swipe it raised moved the start
    // point, so this check measures zero and does not raise it twice.
    if (Input::GetMouseButtonUp(0)) {
        mouseDown = false;
        fingerDown = Input::mousePosition();
        checkSwipe();
    }
}

void TouchInputHandler::checkSwipe() {
    const float v = verticalMove();
    const float h = horizontalValMove();
    if (v > SWIPE_THRESHOLD && v > h) {
        if (fingerDown.y - fingerUp.y > 0)
            OnSwipeUp();
        else
            OnSwipeDown();
        // Restarting from here lets one drag give several swipes: with threshold 20, a drag from x
        // = 100 fires at 121 and again at 142. An exact diagonal fires nothing.
        fingerUp = fingerDown;
    } else if (h > SWIPE_THRESHOLD && h > v) {
        if (fingerDown.x - fingerUp.x > 0)
            OnSwipeRight();
        else
            OnSwipeLeft();
        fingerUp = fingerDown;
    }
}

float TouchInputHandler::verticalMove() const {
    return std::fabs(fingerDown.y - fingerUp.y);
}

float TouchInputHandler::horizontalValMove() const {
    return std::fabs(fingerDown.x - fingerUp.x);
}

}  // namespace tt::game
