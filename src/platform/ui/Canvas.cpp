/*
 * Keeps the list of enabled canvases and fits overlay canvases to the screen. FitScreen works in a
 * fixed order: scale factor, then Transform, then rectangle, because the rectangle's size is
 * divided by the scale and its anchored position is taken from the local position just set.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace tt {

namespace {
// Built on first call, so it is ready whatever the order of static initialisation.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
uint64_t gStamp = 0;
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::OnEnable() {
    enableStamp_ = ++gStamp;
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::FitScreen(int width, int height) {
    if (renderMode != CanvasRenderMode::ScreenSpaceOverlay) return;
    // At least one pixel each way, so a zero-sized window cannot give an empty canvas.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    auto* scaler = gameObject()->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ScaleFor(w, h) : 1.f;
    RectTransform* rt = EnsureRectTransform(gameObject());
    Transform* t = transform();
    // World space of a screen canvas is pixels: centre it on the screen at its scale. Written
    // only on change, so the element tree keeps its cached world poses from frame to frame.
    Vec3 centre{w * 0.5f, h * 0.5f, 0.f};
    if (t->position() != centre) t->SetPosition(centre);
    if (t->rotation() != math::Identity()) t->SetRotation(math::Identity());
    Vec3 parentScale = t->parent() ? t->parent()->lossyScale() : Vec3(1);
    // Cancels the parent's scale so the world scale equals scaleFactor_: factor 2 under a parent
    // scaled by 4 gives 0.5. The floor avoids dividing by zero.
    Vec3 scale = Vec3(scaleFactor_) / glm::max(glm::abs(parentScale), Vec3(1e-6f));
    if (t->localScale() != scale) t->SetLocalScale(scale);
    // A 1080 x 1920 screen at scale 2 gives a canvas of 540 x 960 units.
    Vec2 size{w / scaleFactor_, h / scaleFactor_};
    if (rt->anchorMin() != Vec2(0.5f) || rt->anchorMax() != Vec2(0.5f) || rt->pivot() != Vec2(0.5f) ||
        rt->sizeDelta() != size)
        rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Vec2(t->localPosition()), size);
}

void Canvas::Visit(FieldVisitor& v) {
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder);
}

}  // namespace tt
