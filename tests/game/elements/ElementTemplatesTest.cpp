// The gate and obstacle blueprints: placed copies work on their own, by name and by field.

#include "GateFixture.h"
#include "game/content/ElementTemplates.h"
#include "game/elements/MovableObs.h"
#include "game/elements/Obstacle.h"
#include "game/shared/GameLayers.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

// Kind and value are set by name between placing the copy and its first frame, so the text and
// colour read after that frame come from these fields and not from the template's defaults.
TEST(ElementTemplates, GateCopiesShowTheirKindBySignAndColour) {
    struct Case {
        const char* type;
        double value;
        // The divide text is written as two literals because a hex escape takes in all hex digits
        // that follow it; joined up, the 2 would become part of the escape.
        std::string text;
        bool positive;
    } cases[] = {{"MULTIPLY", 2, "X2", true},
                 {"ADD", 5, "+5", true},
                 {"SUBTRACT", 3, "-3", false},
                 {"DIVIDE", 2,
                  "\xC3\xB7"
                  "2",
                  false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ElementsWorld w;
        GameLayers::Define();
        RegisterElementTemplates();
        GameObject* templ = Engine::Get().GetTemplate(templates::kGate);
        ASSERT_TRUE(templ);
        GameObject* go = Instantiate(*templ, Vec3(4, 0, 6), Quat(1, 0, 0, 0));
        auto* gate = go->GetComponentInChildren<MultiplierTrigger>();
        ASSERT_TRUE(gate);
        // SetFieldByName answers with an empty string when the value was accepted and with a
        // non-empty one when it was refused.
        EXPECT_EQ(SetFieldByName(*gate, "myType", FieldValue(c.type)), "");
        EXPECT_EQ(SetFieldByName(*gate, "myValue", FieldValue(c.value)), "");
        w.Frames(1);
        EXPECT_EQ(gate->myText->text, c.text);
        EXPECT_TRUE(gate->myText->gameObject()->transform()->IsChildOf(go->transform()))
            << "references remapped";
        // The copy's collider reference must lead to its own box, not to the template's.
        EXPECT_EQ(gate->myCollider.get(), gate->gameObject()->GetComponent<BoxCollider>());
        EXPECT_TRUE(gate->trainLayer.Contains(GameLayers::kTrain));
        const Color color = gate->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
        // More green than red marks a gate that helps the army; the other kinds must not be
        // greener than they are red.
        EXPECT_EQ(color.g > color.r, c.positive);
        // The trigger box reaches from the tile's surface up through the panel.
        const Vec3 centre = gate->transform()->position();
        EXPECT_LT(centre.y - gate->TriggerHalfExtents().y, 0.f);
    }
}

TEST(ElementTemplates, GateFieldsAreSetByName) {
    ElementsWorld w;
    RegisterElementTemplates();
    GameObject* go = Instantiate(*Engine::Get().GetTemplate(templates::kGate), Vec3(0), Quat(1, 0, 0, 0));
    auto* gate = go->GetComponentInChildren<MultiplierTrigger>();
    const auto names = FieldNames(*gate);
    // A field that is renamed or no longer listed fails here, with its name in the message.
    for (const char* n :
         {"myType", "trainLayer", "stickmanLayer", "myValue", "isUseCastleRaidValue", "castleRaidForcedValue",
          "amountOfUsages", "bulkFollowersToAdd", "isSwitching", "randomSwitchingValues",
          "timeBetweenSwitchingValue", "isShowHeightLevels", "heightDifferenceInLevels",
          "isSpecialValueForJumpEnvironment", "mySpecialValue", "subtractorType", "adderType"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // The gate opens with the second value of the pair, hence 5 after one frame. Three uses give
    // two level blocks, one for each use beyond the first.
    EXPECT_EQ(SetFieldByName(*gate, "randomSwitchingValues", FieldValue(FieldValue::List{2, 5})), "");
    EXPECT_EQ(SetFieldByName(*gate, "isSwitching", FieldValue(true)), "");
    EXPECT_EQ(SetFieldByName(*gate, "amountOfUsages", FieldValue(3)), "");
    w.Frames(1);
    EXPECT_FLOAT_EQ(gate->myValue, 5);
    EXPECT_TRUE(gate->randomizerParent->activeSelf());
    ASSERT_TRUE(gate->levelsParent);
    EXPECT_EQ(gate->levelsParent->childCount(), 2);
    EXPECT_NE(SetFieldByName(*gate, "myType", FieldValue("TIMES")), "") << "unknown kinds are refused";
}

TEST(ElementTemplates, ObstaclesKillSoldiersAndMoversMoveFromWhereTheyArePlaced) {
    for (const char* name :
         {templates::kObstacle, templates::kMovingObstacle, templates::kRotatingObstacle}) {
        SCOPED_TRACE(name);
        ElementsWorld w;
        GameLayers::Define();
        RegisterElementTemplates();
        GameObject* go = Instantiate(*Engine::Get().GetTemplate(name), Vec3(2, 0, 3), Quat(1, 0, 0, 0));
        auto obstacles = go->GetComponentsInChildren<Obstacle>();
        ASSERT_EQ(obstacles.size(), 1u);
        GameObject* soldier = GameObject::Create("Soldier");
        soldier->layer = GameLayers::kStickman;
        // The soldier starts far out, so the first two frames pass without contact. Only then is
        // it put at the centre of the obstacle's box.
        soldier->transform()->SetPosition({20, 0, 0});
        soldier->AddComponent<CapsuleCollider>()->SetTrigger(true);
        soldier->AddComponent<Stickman>();
        // The handle turns false once the soldier is destroyed; the raw pointer must not be used
        // after that.
        Ref<GameObject> s(soldier);
        w.Frames(2);
        soldier->transform()->SetPosition(
            obstacles[0]->gameObject()->GetComponent<BoxCollider>()->bounds().center);
        w.Frames(3);
        EXPECT_FALSE(s) << "killed on contact";
        // Runs for copies that carry a MovableObs on their root. The path is anchored where the
        // copy was placed: from (2, 0, 3) to a point 3 units further along x.
        if (auto* mover = go->GetComponent<MovableObs>()) {
            EXPECT_EQ(mover->points[0], Vec3(2, 0, 3));
            EXPECT_EQ(mover->points[1], Vec3(5, 0, 3));
        }
    }
}
