#pragma once
// The showcase soldier of the upgrade screen: shows one sword and one helmet of the shop and
// hands out the record (model index and placement) of what it shows.

#include "game/units/HelmetObject.h"
#include "game/units/SwordObject.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class Animator;
}

namespace tt::game {

class UpgradableStickman : public Component {
    TT_COMPONENT(UpgradableStickman)
public:
    /// Child 0 is the plain sword; child i ≥ 1 shows swords[i − 1].
    Ref<Transform> fakeswordsParent;
    /// Child i carries the in-hand placement of swords[i].
    Ref<Transform> swordsParent;
    /// Child i shows helmets[i], placed as it sits on a soldier.
    Ref<Transform> helmetsParent;
    Ref<Animator> myAnimator;

    void Start() override;
    void EquipSword(int index);
    /// Shows helmet `index`; a negative index shows none.
    void EquipHelmet(int index);
    SwordObject GetCurrentSword() const;
    HelmetObject GetCurrentHelmet() const;

    void Visit(FieldVisitor& v) override;
};

}  // namespace tt::game
