#pragma once
// What a level file says about its enemy army ([enemyarmy]): how many soldiers stand in the arena
// beyond the final gate, in how many columns, the outline they take, and whether a giant leads
// them. The level builder reads it once and places the units under "Boss Troops Parent".

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

enum class ArmyShape { None = 0, Circle = 1, Box = 2 };

class EnemyArmy : public Component {
    TT_COMPONENT(EnemyArmy)
public:
    int troops = 10;
    int columns = 6;
    float spacing = 0.5f;
    /// Distance from the fight spot to the army's front row, away from the gate.
    float distance = 3.f;
    ArmyShape shape = ArmyShape::None;
    /// Circle: x is the radius; Box: the box's size.
    Vec3 shapeSize{2.f, 1.f, 2.f};
    bool giant = false;
    float giantHealth = 30.f;
    int giantSmashKillAmount = 10;
    float giantCoolDownTime = 1.5f;
    float giantDetectionRadius = 2.2f;
    /// Speed a smash gives each troop it pushes away.
    float giantRepelForce = 6.f;

    void Visit(FieldVisitor& v) override {
        v("troops", troops);
        v("columns", columns);
        v("spacing", spacing);
        v("distance", distance);
        v("shape", shape);
        v("shapeSize", shapeSize);
        v("giant", giant);
        v("giantHealth", giantHealth);
        v("giantSmashKillAmount", giantSmashKillAmount);
        v("giantCoolDownTime", giantCoolDownTime);
        v("giantDetectionRadius", giantDetectionRadius);
        v("giantRepelForce", giantRepelForce);
    }
};

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::ArmyShape, "None", "Circle", "Box");
