#pragma once
// The screen-space overlay: quads with procedural sprites and text, in pixels with the origin at
// the bottom-left and y up. Items are drawn in submission order after the 3D scene, so later
// items cover earlier ones.

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace tt {

/// Procedural sprites, drawn by the overlay shader; values are the ids of Quad2D::sprite.
enum class Sprite2D {
    Solid,
    RoundedRect,
    Circle,
    Ring,
    Arrow,
    Check,
    Gear,
    Skull,
    Star,
    Hand,
    Coin,
    Gem,
    Sword,
    Helmet
};

enum class FillMethod2D { Horizontal = 0, Radial = 1 };

struct Quad2D {
    Vec2 min{0}, max{0};  // pixels, origin bottom-left, y up
    Color color;
    int sprite = 0;          // a Sprite2D value; 0 is a solid rectangle
    float cornerRadius = 0;  // pixels, for Solid and RoundedRect
    /// Visible part 0..1: left to right (horizontal) or clockwise from the top (radial).
    float fill = 1;
    int fillMethod = 0;         // 0 horizontal, 1 radial
    float rotationDegrees = 0;  // counter-clockwise about the quad's centre
    Vec4 clipRect{0, 0, 0, 0};  // x, y, width, height in pixels; all zero = no clip
};

struct Text2D {
    Vec2 position{0};  // the anchor point: baseline start, centre or end as `align` says
    std::string text;
    float size = 32;  // pixels from the font's descender to its ascender
    Color color;
    int align = 0;  // 0 left, 1 centre, 2 right of the anchor point
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;     // pixels
    Vec4 clipRect{0, 0, 0, 0};  // as for Quad2D
};

class DrawList2D {
public:
    using Item = std::variant<Quad2D, Text2D>;

    void AddQuad(const Quad2D& q) { items_.emplace_back(q); }
    void AddText(const Text2D& t) { items_.emplace_back(t); }
    void Clear() { items_.clear(); }
    const std::vector<Item>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    /// The overlay the render system draws each frame after the 3D scene and then clears.
    /// Fill it before the Render phase (Update, LateUpdate, or a Render hook added before the
    /// render system's), or subscribe to RenderSystem::onOverlay.
    static DrawList2D& Screen();

private:
    std::vector<Item> items_;
};

/// Width and height in pixels of `text` at `size` in the overlay font ('\n' starts a new line;
/// height counts every line). Needs no GL context.
Vec2 MeasureText(const std::string& text, float size);

}  // namespace tt
