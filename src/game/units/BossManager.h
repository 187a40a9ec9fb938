#pragma once
// The enemy army of a level: its soldiers are the children of the node tagged "Boss Troops Parent".
// At the level's start it marks part of them fake (more after repeated failures), lays them out on
// a shape and shows their count; StartFight sends them all at the player.

#include <string>
#include <vector>

#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class Stickman;

class BossManager : public Component {
    TT_COMPONENT(BossManager)
public:
    static inline Ref<BossManager> sharedInstance;
    Ref<Transform> bossTroopsParent;
    Ref<Transform> bossShapesParent;
    std::vector<Ref<Stickman>> bossTroops;
    int numOfFakeTroops = 0;
    int castleRaidFakeTroops = 0;
    int numOfFakeTroopsDefault = 0;
    Ref<GameObject> troopsCountPanel;
    Ref<TextMesh> troopsCountText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// Every enemy still alive charges; up to `extraFakeTroops` of those not yet fake become fake,
    /// front of the list first.
    void StartFight(bool isLeader, int extraFakeTroops);
    /// Enemies under the troops node less the fake ones chosen at the start (may be negative).
    int GetActualTroopsCount() const;
    /// Shows the number of enemy soldiers.
    void UpdateTroopsText();
    /// Every enemy soldier celebrates (the player lost).
    void CelebrateVictory();
    void Visit(FieldVisitor& v) override {
        v("bossTroopsParent", bossTroopsParent);
        v("bossShapesParent", bossShapesParent);
        v("numOfFakeTroops", numOfFakeTroops);
        v("castleRaidFakeTroops", castleRaidFakeTroops);
        v("troopsCountPanel", troopsCountPanel);
        v("troopsCountText", troopsCountText);
    }

    /// Fake enemies the difficulty adds for attempt `attempt`, before the cap; `logLine` gets
    /// its "easy N" line ("" for none).
    static int DifficultyFakeTroops(int attempt, std::string* logLine = nullptr);

private:
    void ApplyShape();
    /// Children still alive (a unit killed this frame leaves its node only at the frame's end).
    int LiveTroopCount() const;
};

}  // namespace tt::game
