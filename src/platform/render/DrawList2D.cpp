/*
 * Keeps one shared overlay list, built on first use, and measures text through Font::Default().
 */
#include "platform/render/DrawList2D.h"

#include "platform/render/Font.h"

namespace tt {

DrawList2D& DrawList2D::Screen() {
    static DrawList2D list;
    return list;
}

Vec2 MeasureText(const std::string& text, float size) {
    return Font::Default().Measure(text, size);
}

}  // namespace tt
