#pragma once
// A text label in the overlay font. Lines break at '\n' (and at spaces when wrap is on, to fit
// the rectangle's width); alignment places the block inside the element's rectangle.

#include <string>

#include "platform/ui/Graphic.h"

namespace tt {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    TT_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }  // labels on buttons must not swallow the press

    std::string text;
    /// Canvas units (the em height).
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines at spaces to fit the rectangle's width.
    bool wrap = false;
    /// Distance between baselines, in multiples of fontSize.
    float lineSpacing = 1.2f;

    const std::string& GetText() const { return text; }
    void SetText(std::string s) { text = std::move(s); }

    /// The lines as drawn (after '\n' and wrapping), for tests and layout.
    std::vector<std::string> Lines() const;

    void Draw(const UiDrawContext& ctx, DrawList2D& out) const override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt

TT_ENUM_NAMES(tt::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
