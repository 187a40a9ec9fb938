/*
 * Hands the outline's colour and distance to a visitor by name.
 */
#include "platform/ui/Outline.h"

namespace tt {

void Outline::Visit(FieldVisitor& v) {
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
}

}  // namespace tt
