#pragma once
// Four invisible walls around a tile, spawned by the nav-mesh move; each side can be taken away.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

class InvisibleWallManager : public Component {
    TT_COMPONENT(InvisibleWallManager)
public:
    Ref<GameObject> upWall;
    Ref<GameObject> downWall;
    Ref<GameObject> leftWall;
    Ref<GameObject> rightWall;

    void Visit(FieldVisitor& v) override {
        v("upWall", upWall);
        v("downWall", downWall);
        v("leftWall", leftWall);
        v("rightWall", rightWall);
    }

    void HideLeftWall() { Hide(leftWall); }
    void HideRightWall() { Hide(rightWall); }
    void HideUpWall() { Hide(upWall); }
    void HideDownWall() { Hide(downWall); }

private:
    static void Hide(const Ref<GameObject>& wall) {
        if (wall) wall->SetActive(false);
    }
};

}  // namespace tt::game
