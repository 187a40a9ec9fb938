/*
 * Holds references to the parts of one dot and the last state given to it; InitItem stores its
 * arguments in the three flags and switches the parts to match.
 */
#pragma once
// One dot of the main menu's ten-level progress row.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"

namespace tt::game {

class LevelItemManager : public Component {
    TT_COMPONENT(LevelItemManager)
public:
    // Visit names only the references, not these flags; InitItem overwrites all three on each
    // call.
    bool isShowExtraIcon = false;
    bool isCompleted = false;
    bool isCurrentlyPlayed = false;
    Ref<GameObject> onImage;
    Ref<GameObject> offImage;
    Ref<GameObject> extraIcon;
    Ref<Text> myNumber;
    Ref<Outline> myOutline;

    void InitItem(bool _isShowExtraIcon, int number, bool _isCompleted, bool _isCurrentlyPlayed);

    void Visit(FieldVisitor& v) override {
        v("onImage", onImage);
        v("offImage", offImage);
        v("extraIcon", extraIcon);
        v("myNumber", myNumber);
        v("myOutline", myOutline);
    }
};

}  // namespace tt::game
