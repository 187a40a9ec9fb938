/*
 * Breaks a label's string into lines and places each one as a separate overlay text item. Draw
 * first finds where the element's rectangle lands on the screen, then lays out the block of lines
 * in canvas units and projects each baseline on its own, so position follows the Transform. Sizes
 * handed to the overlay are multiplied by the same pixels-per-unit factor.
 */
#include "platform/ui/Text.h"

#include "platform/render/DrawList2D.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"

namespace tt {

namespace {
// Share of the em above the baseline; the rest hangs below.
constexpr float kAscent = 0.8f;

// Greedy wrapping: words join the current line until the measured width would exceed maxWidth. A
// word that is too wide by itself is not split and takes a line of its own.
void WrapLine(const std::string& line, float size, float maxWidth, std::vector<std::string>& out) {
    std::string current;
    size_t i = 0;
    // The bound includes line.size(), where the last word is empty; the step past the end then
    // stops the loop. An empty line still pushes one empty string, so blank lines survive
    // wrapping.
    while (i <= line.size()) {
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        std::string word = line.substr(i, end - i);
        std::string candidate = current.empty() ? word : current + " " + word;
        if (!current.empty() && MeasureText(candidate, size).x > maxWidth) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        i = end + 1;
    }
    out.push_back(current);
}
}  // namespace

// Each paragraph between newlines is wrapped separately. "a\n" gives two lines, the second empty,
// and without a positive rectangle width a paragraph stays whole.
std::vector<std::string> Text::Lines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        RectTransform* rt = wrap ? rectTransform() : nullptr;
        if (rt && rt->rect().width() > 0)
            WrapLine(line, fontSize, rt->rect().width(), lines);
        else
            lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void Text::Draw(const UiDrawContext& ctx, DrawList2D& out) const {
    if (text.empty()) return;
    RectTransform* rt = rectTransform();
    Rect2D r = rt->rect();
    ScreenRect s = PlaceOnScreen(*transform(), r, ctx);
    if (!s.visible) return;
    std::vector<std::string> lines = Lines();
    const int n = static_cast<int>(lines.size());
    const float lineStep = fontSize * lineSpacing;
    // The last line adds only its own height, not a full step: size 32, spacing 1.2 and three
    // lines give 32 + 2 * 38.4 = 108.8.
    const float blockHeight = fontSize + lineStep * static_cast<float>(n - 1);
    // Relies on the enum listing three columns per row: MiddleRight is 5, so row 1 and column 2.
    const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockHeight * 0.5f : r.min.y + blockHeight;
    float x = col == 0 ? r.min.x : col == 1 ? r.center().x : r.max.x;

    Text2D t;
    t.size = fontSize * s.unitScale;
    t.color = color;
    t.align = col;
    t.clipRect = ctx.clip;
    if (auto* outline = gameObject()->GetComponent<Outline>(); outline && outline->enabled()) {
        t.outlineColor = outline->effectColor;
        t.outlineWidth =
            std::max(std::abs(outline->effectDistance.x), std::abs(outline->effectDistance.y)) * s.unitScale;
    }
    for (int i = 0; i < n; ++i) {
        // A blank line draws nothing but still uses up its index, which leaves the gap in the
        // block.
        if (lines[static_cast<size_t>(i)].empty()) continue;
        Vec2 baseline{x, top - kAscent * fontSize - lineStep * static_cast<float>(i)};
        if (!LocalToScreen(*transform(), baseline, ctx, t.position)) continue;
        t.text = lines[static_cast<size_t>(i)];
        out.AddText(t);
    }
}

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("wrap", wrap);
    v("lineSpacing", lineSpacing);
}

}  // namespace tt
