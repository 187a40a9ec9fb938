#pragma once
// A gate on a tile of the track that multiplies, adds or subtracts soldiers.
// Only what the train reads is here so far; the gate's own behaviour comes with the gates work.

#include "platform/scene/Component.h"

namespace tt::game {

enum class MultiplierType { MULTIPLY = 0, ADD = 1, SUBTRACT = 2, DIVIDE = 3 };
enum class AdditionType { Normal = 0, Stickman = 1 };
enum class SubtractorType { Normal = 0, Stickman = 1 };

class MultiplierTrigger : public Component {
    TT_COMPONENT(MultiplierTrigger)
public:
    MultiplierType myType = MultiplierType::MULTIPLY;

    void Visit(FieldVisitor& v) override { v("myType", myType); }
};

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::MultiplierType, "MULTIPLY", "ADD", "SUBTRACT", "DIVIDE");
TT_ENUM_NAMES(tt::game::AdditionType, "Normal", "Stickman");
TT_ENUM_NAMES(tt::game::SubtractorType, "Normal", "Stickman");
