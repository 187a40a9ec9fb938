/*
 * Awake and Update pass the screen size to Fit, which finds the canvas's scaler and sets its match
 * from the ratio that CameraScale computes.
 */
#include "game/flow/CanvasScaleOnly.h"

#include "game/flow/CameraScale.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace tt::game {

float CanvasScaleOnly::MatchFor(int width, int height) {
    // A 1080 x 2400 screen has r = 0.45 / 0.5625 = 0.8 and gives 0.
    return CameraScale::AspectRatio(width, height) < 1.f ? 0.f : 1.f;
}

void CanvasScaleOnly::Awake() {
    Fit(Screen::width, Screen::height);
}

void CanvasScaleOnly::Update() {
    if (Screen::width != fittedWidth_ || Screen::height != fittedHeight_) Fit(Screen::width, Screen::height);
}

void CanvasScaleOnly::Fit(int width, int height) {
    Canvas* canvas = mainCanvas ? mainCanvas.get() : gameObject()->GetComponent<Canvas>();
    auto* scaler = canvas ? canvas->gameObject()->GetComponent<CanvasScaler>() : nullptr;
    // Leaving before the size is recorded makes Update try again each frame until a scaler exists.
    if (!scaler) return;
    fittedWidth_ = width;
    fittedHeight_ = height;
    scaler->SetMatchWidthOrHeight(MatchFor(width, height));
}

}  // namespace tt::game
