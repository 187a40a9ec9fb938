#pragma once
// Clips the drawing and the hit test of everything below this element to its rectangle (its
// screen bounding box). Masks nest: the clip is the overlap of all masks above.

#include "platform/scene/Component.h"

namespace tt {

class RectMask2D final : public Component {
    TT_COMPONENT(RectMask2D)
};

}  // namespace tt
