#pragma once
// Country flags drawn from our own shapes: a flag is a few coloured bands, crosses, discs and
// stars laid out in fractions of its rectangle.

#include <string>
#include <vector>

#include "platform/scene/Transform.h"

namespace tt::game {

class CountryFlag {
public:
    /// Replaces the children of `node` (a UI element) with the flag of `code` (ISO 3166 alpha-2,
    /// any case), sized to the element's rectangle less `inset` on each side. An unknown code
    /// paints a neutral grey flag.
    static void Paint(Transform& node, const std::string& code, float inset = 0.f);
    /// The codes that have a drawing.
    static const std::vector<std::string>& KnownCodes();
    static bool IsKnown(const std::string& code);
};

}  // namespace tt::game
