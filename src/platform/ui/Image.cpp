/*
 * Draws an image as one quad in screen pixels, with four shifted copies before it when an enabled
 * Outline is present. The image's own quad is added last so that it covers them.
 */
#include "platform/ui/Image.h"

#include "platform/render/DrawList2D.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"

namespace tt {

namespace {
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void Image::Draw(const UiDrawContext& ctx, DrawList2D& out) const {
    RectTransform* rt = rectTransform();
    ScreenRect s = PlaceOnScreen(*transform(), rt->rect(), ctx);
    if (!s.visible) return;
    Quad2D q;
    q.min = s.center - s.size * 0.5f;
    q.max = s.center + s.size * 0.5f;
    q.color = Multiply(color, sprite.tint);
    q.sprite = static_cast<int>(sprite.shape);
    q.cornerRadius = sprite.cornerRadius * s.unitScale;
    q.fill = math::Clamp01(fillAmount);
    q.fillMethod = static_cast<int>(fillMethod);
    q.rotationDegrees = s.rotationDegrees;
    q.clipRect = ctx.clip;
    if (auto* outline = gameObject()->GetComponent<Outline>(); outline && outline->enabled()) {
        // The sign is dropped because the loop visits all four diagonals anyway: (1, -1) at unit
        // scale 2 shifts the copies by 2 pixels each way.
        Vec2 d = glm::abs(outline->effectDistance) * s.unitScale;
        Quad2D o = q;
        o.color = outline->effectColor;
        // The outline fades with the image: alpha 0.5 on an image at 0.4 gives 0.2.
        o.color.a *= q.color.a;
        for (Vec2 sign : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
            o.min = q.min + d * sign;
            o.max = q.max + d * sign;
            out.AddQuad(o);
        }
    }
    out.AddQuad(q);
}

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    int shape = static_cast<int>(sprite.shape);
    v("sprite", shape);
    // The visitor worked on a local int, so a value it loaded must be copied back.
    sprite.shape = static_cast<Sprite2D>(shape);
    v("cornerRadius", sprite.cornerRadius);
    v("spriteTint", sprite.tint);
    v("fillAmount", fillAmount);
    v("fillMethod", fillMethod);
}

}  // namespace tt
