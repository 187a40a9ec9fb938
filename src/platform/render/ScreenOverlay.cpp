// The screen overlay: DrawList2D::Screen(), onOverlay and the debug line as one sprite batch.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/Font.h"
#include "platform/render/FrameBuilding.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

namespace tt {

using framebuild::PushQuad;
using framebuild::ToVec;

// Handlers of onOverlay add to the same list that DrawList2D::Screen() holds, and the debug line
// goes in last. Quads are pushed in list order, so the order of these calls is the order of the
// batch.
void RenderSystem::BuildOverlay() {
    DrawList2D& list = DrawList2D::Screen();
    onOverlay.Invoke(list);
    if (debugOverlayVisible) BuildDebugOverlay(list);
    stats_.overlayItems = static_cast<int>(list.size());
    const Font& font = Font::Default();
    for (const DrawList2D::Item& item : list.items()) {
        if (const Quad2D* q = std::get_if<Quad2D>(&item)) {
            // The quad turns about its centre: ax and ay are its rotated unit axes, scaled by the
            // half sizes. From (0,0) to (100,40) at 90 degrees, the centre is (50,20) and the
            // first corner lands at (70,-30).
            Vec2 c = (q->min + q->max) * 0.5f, h = (q->max - q->min) * 0.5f;
            float a = q->rotationDegrees * math::kDeg2Rad;
            Vec2 ax(std::cos(a), std::sin(a)), ay(-std::sin(a), std::cos(a));
            Vec3 corners[4] = {Vec3(c - ax * h.x - ay * h.y, 0), Vec3(c + ax * h.x - ay * h.y, 0),
                               Vec3(c + ax * h.x + ay * h.y, 0), Vec3(c - ax * h.x + ay * h.y, 0)};
            SpriteQuad proto{};
            proto.color = ToVec(q->color);
            proto.params = Vec4(static_cast<float>(q->sprite), q->cornerRadius, std::clamp(q->fill, 0.f, 1.f),
                                static_cast<float>(q->fillMethod));
            // The full unrotated size, from which the sprite shader measures its distances.
            proto.rect = Vec4(h * 2.f, 0, 0);
            proto.clip = q->clipRect;
            PushQuad(frame_.overlay, corners, {0, 0}, {1, 1}, proto);
        } else if (const Text2D* t = std::get_if<Text2D>(&item)) {
            if (t->text.empty()) continue;
            SpriteQuad proto{};
            proto.color = ToVec(t->color);
            proto.outlineColor = ToVec(t->outlineColor);
            // Converts the width from screen pixels to texels of the baked glyph: at half the bake
            // size, 2 becomes 4. It is then held below kSpread, and a size of 0 gets no outline
            // instead of a division by zero.
            float outline = t->size > 0 ? t->outlineWidth * Font::kBakeSize / t->size : 0.f;
            proto.params = Vec4(kSpriteGlyph, std::min(outline, Font::kSpread - 1.f), 1, 0);
            proto.clip = t->clipRect;
            for (const GlyphQuad& g : font.Layout(t->text, t->size, t->align)) {
                Vec3 corners[4] = {
                    Vec3(t->position + g.min, 0), Vec3(t->position.x + g.max.x, t->position.y + g.min.y, 0),
                    Vec3(t->position + g.max, 0), Vec3(t->position.x + g.min.x, t->position.y + g.max.y, 0)};
                PushQuad(frame_.overlay, corners, g.uvMin, g.uvMax, proto);
            }
        }
    }
    // The list outlives the frame, so items left in it would be drawn again in the next one.
    list.Clear();
}

std::string RenderSystem::DebugLine() const {
    char line[160];
    std::snprintf(line, sizeof line, "%.1f ms  %d draw calls  %zu objects  %d renderers  %d tris",
                  static_cast<double>(smoothedFrameMs_), lastDrawCalls_, engine_.objects().size(),
                  stats_.renderers, stats_.triangles);
    return line;
}

void RenderSystem::BuildDebugOverlay(DrawList2D& list) {
    const std::string line = DebugLine();
    // Narrow screens get smaller text rather than a cut line.
    const float room = static_cast<float>(Screen::width) - 16;
    const float wide = MeasureText(line, 18).x;
    const float textSize = wide > room && wide > 0 ? 18 * room / wide : 18;
    // Measured again, since the box must fit the text at its final size.
    Vec2 size = MeasureText(line, textSize);
    float top = static_cast<float>(Screen::height) - 8;
    list.AddQuad({Vec2(4, top - size.y - 8), Vec2(12 + size.x, top), Color(0, 0, 0, 0.55f)});
    list.AddText({Vec2(8, top - 4 - Font::Default().Ascent(textSize)), line, textSize, Color(1, 1, 0.6f, 1)});
}

}  // namespace tt
