// Gates: their effect on the army, uses and height levels, switching values, group values, the
// subtracting hold, stickman crowds and the placement drag.

#include <string>

#include "GateFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

// Kept apart from the digits, because a hex escape would take in a 2 written right after it.
// Expected texts are joined with + instead.
const std::string kDivide = "\xC3\xB7";

}  // namespace

// Whole values print without a decimal point, and 2.7, which a float cannot hold exactly, still
// prints one decimal. A division leaves the quotient rounded up: 10 / 3 leaves 4 and kills 6, 25 /
// 2 leaves 13 and kills 12. So one soldier survives even 2 / 100, and values of 1 or less, zero
// and negatives included, kill nobody.
TEST(MultiplierTrigger, FormatsValuesAndDivideKillCounts) {
    EXPECT_EQ(MultiplierTrigger::FormatValue(3.f), "3");
    EXPECT_EQ(MultiplierTrigger::FormatValue(1.5f), "1.5");
    EXPECT_EQ(MultiplierTrigger::FormatValue(2.7f), "2.7");
    EXPECT_EQ(MultiplierTrigger::FormatValue(0.1f), "0.1");
    struct Case {
        int count;
        float value;
        int kills;
    } cases[] = {{10, 2, 5}, {10, 3, 6},    {25, 2, 12}, {7, 1.5f, 2}, {1, 4, 0}, {2, 100, 1},
                 {10, 1, 0}, {10, 0.5f, 0}, {10, 0, 0},  {10, -2, 0},  {0, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MultiplierTrigger::DivideKillCount(c.count, c.value), c.kills)
            << c.count << " / " << c.value;
}

// Fractions are settled differently by kind: 5 x 1.5 = 7.5 becomes 8, +2.7 adds only 2, and 10 / 3
// leaves 4. Outside the InGame state the gate still spends its use and disappears, but the army
// keeps its size.
TEST(MultiplierTrigger, GateChangesTheArmyOnceAndDisappears) {
    struct Case {
        const char* name;
        MultiplierType type;
        float value;
        int army;
        GameState state;
        int expect;
        std::string text;
    } cases[] = {
        {"x3 on 10", MultiplierType::MULTIPLY, 3, 10, GameState::InGame, 30, "X3"},
        {"x1.5 on 5", MultiplierType::MULTIPLY, 1.5f, 5, GameState::InGame, 8, "X1.5"},
        {"x1 on 10", MultiplierType::MULTIPLY, 1, 10, GameState::InGame, 10, "X1"},
        {"+2.7 on 5", MultiplierType::ADD, 2.7f, 5, GameState::InGame, 7, "+2.7"},
        {"/2 on 10", MultiplierType::DIVIDE, 2, 10, GameState::InGame, 5, kDivide + "2"},
        {"/3 on 10", MultiplierType::DIVIDE, 3, 10, GameState::InGame, 4, kDivide + "3"},
        {"/4 on 1", MultiplierType::DIVIDE, 4, 1, GameState::InGame, 1, kDivide + "4"},
        {"/0.5 on 6", MultiplierType::DIVIDE, 0.5f, 6, GameState::InGame, 6, kDivide + "0.5"},
        {"/0 on 6", MultiplierType::DIVIDE, 0, 6, GameState::InGame, 6, kDivide + "0"},
        {"x3 in the fight", MultiplierType::MULTIPLY, 3, 10, GameState::Fight, 10, "X3"},
        {"+5 in the menu", MultiplierType::ADD, 5, 10, GameState::MainMenu, 10, "+5"},
        {"/2 in the bonus phase", MultiplierType::DIVIDE, 2, 10, GameState::BonusCrates, 10, kDivide + "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementsWorld w;
        PlayerControllerTrain* train = w.Train(c.army);
        ASSERT_EQ(train->currentArmyCount, c.army);
        // Set after the train is built, so the troops are added in the InGame state in each case.
        w.gm->gameState = c.state;
        // The default position puts the gate on the train, so it fires in its first frame. The Ref
        // can still be tested once the gate is destroyed, which a raw pointer cannot.
        Ref<MultiplierTrigger> gate = Activate(MakeGate({c.type, c.value}));
        w.Frames(1);
        EXPECT_EQ(gate->myText->text, c.text);
        EXPECT_EQ(gate->amountOfUsages, 0);
        w.Frames(4);
        EXPECT_EQ(train->currentArmyCount, c.expect);
        // The counter and the soldiers standing on the cars are separate records, so both are
        // compared.
        EXPECT_EQ(static_cast<int>(ElementsWorld::Soldiers(*train).size()), c.expect);
        w.Seconds(0.6f);
        EXPECT_FALSE(gate) << "a spent gate is destroyed";
        // Read again once the gate is gone, to catch a second firing while it disappears.
        EXPECT_EQ(train->currentArmyCount, c.expect);
    }
}

TEST(MultiplierTrigger, DivideKillsFromTheBackOfTheTrain) {
    ElementsWorld w;
    PlayerControllerTrain* train = w.Train(25);
    ASSERT_EQ(train->tail.size(), 2u);
    std::vector<Ref<Stickman>> soldiers;
    // Handles are collected in car order, head first, before the gate acts; one that turns false
    // shows which soldier was destroyed. 25 / 2 leaves 13, so the last 12 must go.
    for (Stickman* s : ElementsWorld::Soldiers(*train)) soldiers.push_back(s);
    ASSERT_EQ(soldiers.size(), 25u);

    Activate(MakeGate({MultiplierType::DIVIDE, 2}));
    w.Frames(2);
    EXPECT_EQ(train->currentArmyCount, 13);
    // Head car (0..9) and the first three of car 0 (10..12) live; the rest of car 0 and car 1 die.
    for (size_t i = 0; i < soldiers.size(); ++i) EXPECT_EQ(static_cast<bool>(soldiers[i]), i < 13) << i;
}

TEST(MultiplierTrigger, ThreeUseGateStandsOnHeightLevelsAndSpendsOneUsePerPass) {
    ElementsWorld w;
    PlayerControllerTrain* train = w.Train(10);
    train->isMoving = true;  // the train is passing through
    Ref<MultiplierTrigger> gate = Activate(MakeGate({MultiplierType::ADD, 1, {0, 0.5f, 0}, 3}));
    w.Frames(1);

    // Three uses stand on two blocks spaced 1.1 apart, which lift the gate by 2.2. Its box grows
    // to 3 x 2.5 = 7.5, so it still reaches the train below.
    Transform* levels = gate->levelsParent.get();
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->childCount(), 2);
    EXPECT_NEAR(levels->GetChild(0)->localPosition().y, -1.1f, 1e-5f);
    EXPECT_NEAR(levels->GetChild(1)->localPosition().y, -2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(gate->myCollider->size().y, 7.5f);
    EXPECT_EQ(gate->amountOfUsages, 2) << "fired once in its first frame";
    EXPECT_FALSE(gate->isCanBeTriggered);

    // The flag set above keeps the gate disarmed, although the train never actually leaves the
    // box.
    w.Seconds(0.6f);
    EXPECT_EQ(gate->amountOfUsages, 2) << "disarmed while the train moves";
    EXPECT_EQ(train->currentArmyCount, 11);
    // The gate starts at 0.5, is raised 2.2 by its two blocks and drops 1.0 with the first use,
    // which makes 1.7.
    EXPECT_NEAR(gate->transform()->position().y, 0.5f + 2.2f - 1.f, 1e-4f) << "drops by 1.0, not by a level";
    EXPECT_NEAR(levels->GetChild(1)->localScale().x, 0.f, 1e-5f) << "the lowest block shrinks";
    EXPECT_NEAR(levels->GetChild(0)->localScale().x, 1.f, 1e-5f);

    // The train comes to rest inside the box: the gate re-arms and spends a use each frame.
    train->isMoving = false;
    // Two frames for this use, since the gate has to be armed again before it can fire; the next
    // one takes a single frame.
    w.Frames(2);
    EXPECT_EQ(gate->amountOfUsages, 1);
    w.Frames(1);
    EXPECT_EQ(gate->amountOfUsages, 0);
    w.Seconds(0.6f);
    EXPECT_FALSE(gate) << "gone after the third use";
    EXPECT_EQ(train->currentArmyCount, 13);
}

// There is no train here, so nothing can use the gate up. A single use means no blocks, hence no
// lift and no taller box.
TEST(MultiplierTrigger, SingleUseGateWithoutLevelsStaysAtItsHeight) {
    ElementsWorld w;
    Ref<MultiplierTrigger> gate = Activate(MakeGate({MultiplierType::MULTIPLY, 2, {3, 0.5f, 0}, 1}));
    w.Frames(1);
    EXPECT_FALSE(gate->levelsParent);
    EXPECT_FLOAT_EQ(gate->transform()->position().y, 0.5f);
    EXPECT_FLOAT_EQ(gate->myCollider->size().y, 2.5f);
    w.Seconds(1.f);
    EXPECT_TRUE(math::Approximately(gate->transform()->localScale(), Vec3(1), 1e-4f))
        << "appeared to full size";
}

TEST(MultiplierTrigger, SwitchingGateAlternatesUntilUsed) {
    ElementsWorld w;
    PlayerControllerTrain* train = w.Train(10);
    // A moving train keeps the gate disarmed after one firing, so the second of its two uses
    // remains and the gate still exists for the checks at the end.
    train->isMoving = true;
    // Ten units to the side of the train, so switching runs undisturbed until the gate is moved.
    MultiplierTrigger* g = MakeGate({MultiplierType::MULTIPLY, 3, {10, 0.5f, 0}, 2});
    GameObject* randomizer = GameObject::Create("Randomizer", g->transform());
    randomizer->SetActive(false);
    g->randomizerParent = randomizer;
    g->myFirstValueText = GameObject::Create("First", randomizer->transform())->AddComponent<TextMesh>();
    g->mySecondValueText = GameObject::Create("Second", randomizer->transform())->AddComponent<TextMesh>();
    g->isSwitching = true;
    g->randomSwitchingValues = {2, 5};
    g->timeBetweenSwitchingValue = 2.f;
    Ref<MultiplierTrigger> gate = Activate(g);
    w.Frames(1);
    EXPECT_TRUE(randomizer->activeSelf());
    EXPECT_EQ(gate->myFirstValueText->text, "2");
    EXPECT_EQ(gate->mySecondValueText->text, "5");

    // The gate opens with the second value. It changes about 2 seconds in, then between 4.3 and
    // 4.5 and between 6.7 and 6.9, so later changes lie further apart than
    // timeBetweenSwitchingValue alone.
    struct Sample {
        float at;  // seconds after the first frame
        float value;
    } samples[] = {{0.f, 5}, {1.9f, 5}, {2.1f, 2}, {4.3f, 2}, {4.5f, 5}, {6.7f, 5}, {6.9f, 2}};
    float now = 0.f;
    for (const Sample& s : samples) {
        // Sample times count from the first frame, so only the difference to the previous sample
        // is run.
        w.Seconds(s.at - now);
        now = s.at;
        EXPECT_FLOAT_EQ(gate->myValue, s.value) << "at " << s.at;
        EXPECT_EQ(gate->myText->text, "X" + MultiplierTrigger::FormatValue(s.value));
    }

    // Brings the gate onto the train while it shows 2, keeping the height its block gave it; 10 x
    // 2 makes 20.
    gate->transform()->SetPosition(Vec3(0, gate->transform()->position().y, 0));
    w.Frames(6);
    EXPECT_FALSE(gate->isSwitching);
    EXPECT_EQ(train->currentArmyCount, 20);
    // Long enough for two more changes, so switching that had not really stopped would show up.
    w.Seconds(5.f);
    EXPECT_FLOAT_EQ(gate->myValue, 2) << "switching stopped for good";
    EXPECT_TRUE(math::Approximately(gate->transform()->localScale(), gate->originalScale, 1e-3f))
        << "a pulse cut short still ends at the gate's size";
}

// One value leaves nothing to alternate with: the gate keeps its own 4, ignores the 7 and hides
// the randomizer, which starts out active here.
TEST(MultiplierTrigger, SwitchingNeedsTwoValues) {
    ElementsWorld w;
    MultiplierTrigger* g = MakeGate({MultiplierType::ADD, 4, {10, 0.5f, 0}});
    GameObject* randomizer = GameObject::Create("Randomizer", g->transform());
    g->randomizerParent = randomizer;
    g->isSwitching = true;
    g->randomSwitchingValues = {7};
    Ref<MultiplierTrigger> gate = Activate(g);
    w.Seconds(3.f);
    EXPECT_FALSE(randomizer->activeSelf());
    EXPECT_FLOAT_EQ(gate->myValue, 4);
    EXPECT_EQ(gate->myText->text, "+4");
}

// Control takes the castle raid value 7 when its flag is set and ignores the jump flag. With
// ab_end_jump it is the reverse: 9 with the jump flag, otherwise the gate's own 3. BreakableCrates
// keeps 3 even with both flags set.
TEST(MultiplierTrigger, GroupValues) {
    struct Case {
        PlayerABGroup group;
        bool castleRaid, jump;
        float expect;
    } cases[] = {
        {PlayerABGroup::Control, true, true, 7},         {PlayerABGroup::Control, false, true, 3},
        {PlayerABGroup::ab_end_jump, true, true, 9},     {PlayerABGroup::ab_end_jump, true, false, 3},
        {PlayerABGroup::BreakableCrates, true, true, 3},
    };
    for (const Case& c : cases) {
        ElementsWorld w;
        // The data has to be there before the gate is activated, because the group's value
        // replaces myValue within the first frame.
        w.Data(c.group);
        MultiplierTrigger* g = MakeGate({MultiplierType::MULTIPLY, 3, {10, 0.5f, 0}});
        g->isUseCastleRaidValue = c.castleRaid;
        g->castleRaidForcedValue = 7;
        g->isSpecialValueForJumpEnvironment = c.jump;
        g->mySpecialValue = 9;
        Activate(g);
        w.Frames(1);
        EXPECT_FLOAT_EQ(g->myValue, c.expect) << static_cast<int>(c.group) << c.castleRaid << c.jump;
        EXPECT_EQ(g->myText->text, "X" + MultiplierTrigger::FormatValue(c.expect));
    }
}

TEST(MultiplierTrigger, WaitsForTheUpgradeScreenToClose) {
    ElementsWorld w;
    // Level 6 with upgrades shown from level 5. While the state is Upgrading the gate holds back
    // its setup, which the blank text and missing blocks show; its two uses make sure that blocks
    // appear once setup has run.
    w.Data(PlayerABGroup::Control, 6, 5);
    w.gm->gameState = GameState::Upgrading;
    Ref<MultiplierTrigger> gate = Activate(MakeGate({MultiplierType::ADD, 5, {10, 0.5f, 0}, 2}));
    w.Frames(10);
    EXPECT_EQ(gate->myText->text, "");
    EXPECT_FALSE(gate->levelsParent);
    w.gm->gameState = GameState::MainMenu;
    w.Frames(1);
    EXPECT_EQ(gate->myText->text, "+5");
    EXPECT_TRUE(gate->levelsParent);
}

TEST(MultiplierTrigger, SubtractHoldsTheTrainUntilItsValueIsSpent) {
    // Each soldier takes 1 off the value until nothing above zero is left: 2.5 goes 1.5, 0.5, -0.5
    // and costs three soldiers, as many as 3 does.
    struct Case {
        float value;
        int left;
    } cases[] = {{3, 7}, {2.5f, 7}, {1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ElementsWorld w;
        // Tiles at z 0, 1.5 and 3: the gate stands on the middle one, and the slide would
        // otherwise run through to the last.
        for (int i = 0; i < 3; ++i) w.Tile({0, 0, 1.5f * static_cast<float>(i)});
        PlayerControllerTrain* train = w.Train(10);
        // Replaces the fixture's mask, which holds the train layer as well, with tiles alone.
        train->moveLayerMask = LayerMask::Of(kTileLayer);
        train->Start();
        MultiplierTrigger* g = MakeGate({MultiplierType::SUBTRACT, c.value, {0, 0.5f, 1.5f}});
        g->stickmanLayer = LayerMask::None();  // nobody reaches the gate yet
        Ref<MultiplierTrigger> gate = Activate(g);
        w.Seconds(1.f);  // the gate has appeared (its collider grows with it)
        train->Swipe(MoveDirection::UP);
        w.Seconds(1.f);
        EXPECT_NEAR(train->transform()->position().z, 1.5f, 1e-4f) << "held on the gate's tile";
        EXPECT_TRUE(train->isSubtractorInWay);
        // Held is not the same as stopped: the train still counts as moving, and the slide goes on
        // later without another swipe.
        EXPECT_TRUE(train->isMoving);

        // Once soldiers are on the mask again, the whole value is paid in one frame and the train
        // is released in that same frame.
        gate->stickmanLayer = LayerMask::Of(kStickmanLayer);
        w.Frames(1);
        EXPECT_EQ(train->currentArmyCount, c.left);
        EXPECT_FALSE(train->isSubtractorInWay);
        w.Seconds(1.f);
        EXPECT_NEAR(train->transform()->position().z, 3.f, 1e-4f) << "the slide goes on";
        EXPECT_FALSE(gate);
        EXPECT_EQ(train->currentArmyCount, c.left);
    }
}

// The soldiers stand in the box from the start and the mask matches them, yet the gate takes
// nobody until the train's isSubtractorInWay is set.
TEST(MultiplierTrigger, SubtractTakesNobodyUnlessTheTrainFlagsIt) {
    ElementsWorld w;
    PlayerControllerTrain* train = w.Train(10);
    Ref<MultiplierTrigger> gate = Activate(MakeGate({MultiplierType::SUBTRACT, 3}));
    w.Frames(10);
    EXPECT_EQ(train->currentArmyCount, 10);
    EXPECT_FLOAT_EQ(gate->myValue, 3);
    train->isSubtractorInWay = true;
    w.Frames(1);
    EXPECT_EQ(train->currentArmyCount, 7) << "several stickmen in the box go in one frame";
    // The text follows the value down and reads -0 once it is spent.
    EXPECT_EQ(gate->myText->text, "-0");
}

// With three spots, two units come in the first frame and one in each later frame until the value
// is reached: ADD 4 counts 2, 3, 4, while SUBTRACT 2 is complete at once.
TEST(MultiplierTrigger, StickmanGatesSpawnTheirCrowdSpotBySpot) {
    struct Case {
        MultiplierType type;
        float value;
        std::vector<int> countAfterFrame;
    } cases[] = {{MultiplierType::ADD, 4, {2, 3, 4}}, {MultiplierType::SUBTRACT, 2, {2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ElementsWorld w;
        GameObject* unit = w.engine.CreateTemplate("Unit");
        unit->SetTag("Unit");
        // Both prefabs are the same unit, so counting by tag works whichever of them the gate
        // spawns.
        w.gm->idleStickmanPrefab = unit;
        w.gm->aiStickmanPrefab = unit;
        MultiplierTrigger* g = MakeGate({c.type, c.value, {5, 0.5f, 5}});
        g->transform()->SetEulerAngles({0, 180, 0});
        GameObject* spots = GameObject::Create("Spots", g->transform());
        for (float x : {-0.5f, 0.f, 0.5f})
            GameObject::Create("Spot", spots->transform())->transform()->SetLocalPosition({x, 0, 0});
        g->adderType = AdditionType::Stickman;
        g->subtractorType = SubtractorType::Stickman;
        (c.type == MultiplierType::ADD ? g->addSpotsParent : g->subSpotsParent) = spots->transform();
        Ref<MultiplierTrigger> gate = Activate(g);
        for (int n : c.countAfterFrame) {
            w.Frames(1);
            EXPECT_EQ(static_cast<int>(FindGameObjectsWithTag("Unit").size()), n);
        }
        EXPECT_EQ(spots->transform()->parent(), nullptr) << "spots stay where they were placed";
        EXPECT_FALSE(spots->activeSelf());
        w.Frames(2);
        EXPECT_FALSE(gate) << "the gate leaves once its crowd stands";

        const auto units = FindGameObjectsWithTag("Unit");
        // The spots were detached from the gate, so they can still be read now that it is
        // destroyed.
        const Vec3 spot0 = spots->transform()->GetChild(0)->position();
        for (size_t i = 0; i < units.size(); ++i) {
            const Vec3 p = units[i]->transform()->position();
            // Spots are filled in turn and then start over: with three of them, unit 3 stands on
            // spot 0 again.
            const Vec3 spot = spots->transform()->GetChild(static_cast<int>(i % 3))->position();
            // A unit may stand up to 0.03 off its spot on either axis; the last digit leaves room
            // for rounding.
            EXPECT_NEAR(p.x, spot.x, 0.0301f);
            EXPECT_NEAR(p.z, spot.z, 0.0301f);
            EXPECT_FLOAT_EQ(p.y, 0.07f);
            const Vec3 forward = units[i]->transform()->forward();
            // Turned by 180 degrees, the gate faces -z. Units of an adding gate look the other
            // way, towards +z, and those of a subtracting gate look along it.
            EXPECT_NEAR(forward.z, c.type == MultiplierType::ADD ? 1.f : -1.f, 1e-4f);
        }
        if (c.type == MultiplierType::ADD) {
            EXPECT_NEAR(units[3]->transform()->position().x, spot0.x, 0.0301f)
                << "the fourth on the first spot";
        }
    }
}

TEST(MultiplierTrigger, PlacementDragPutsTheGateOnAFreePlacementTile) {
    enum class Target { FreeSpot, TakenSpot, PlainTile, OpenGround };
    struct Case {
        const char* name;
        Target target;
    } cases[] = {{"free spot", Target::FreeSpot},
                 {"taken spot", Target::TakenSpot},
                 {"plain tile", Target::PlainTile},
                 {"open ground", Target::OpenGround}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementsWorld w;
        // Input is static state. The reset at the end of the loop is not enough, because a failed
        // assertion returns from the test before reaching it.
        Input::Reset();
        // The world runs physics only, so this hook begins each input frame, and events pushed
        // before a frame take effect in it.
        w.engine.AddHook(FramePhase::Input, [] { Input::BeginFrame(); });
        // Pointer positions and places in the world are matched through this camera, which looks
        // down at the tiles.
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        Camera* cam = camObject->AddComponent<Camera>();
        camObject->transform()->SetPosition({0, 10, -6});
        camObject->transform()->SetEulerAngles({50, 0, 0});
        w.gm->gameMode = GameMode::MULTIPLIER_PLACEMENT;
        w.gm->gameState = GameState::PlacingMultipliers;

        TileController* free = w.Tile({0, 0, 3}, true);
        TileController* taken = w.Tile({1.5f, 0, 3}, true);
        TileController* plain = w.Tile({-1.5f, 0, 3}, false);
        Ref<MultiplierTrigger> gate = Activate(MakeGate({MultiplierType::MULTIPLY, 2, {2, 0.5f, 0}}));
        w.Frames(2);
        // Of the three tiles only `free` now counts as empty: `taken` is occupied by hand, and
        // `plain` does not allow placement.
        taken->SetIsAquire(true);
        ASSERT_EQ(w.gm->GetEmptySpots(), 1);
        const Vec3 tray = gate->transform()->position();
        EXPECT_EQ(gate->GetTrayPosition(), tray);

        // Stays in use for open ground: the tiles end at z 3.75, half of 1.5 beyond their centre,
        // so 8 is clear of them.
        Vec3 target{0, 0.5f, 8};
        if (c.target == Target::FreeSpot) target = free->transform()->position();
        if (c.target == Target::TakenSpot) target = taken->transform()->position();
        if (c.target == Target::PlainTile) target = plain->transform()->position();
        // The drag starts at tray height, so the target is projected from the same height; the
        // lower tile centre would give a different screen point.
        target.y = tray.y;

        auto screen = [&](Vec3 p) {
            Vec3 s = cam->WorldToScreenPoint(p);
            return Vec2(s.x, s.y);
        };
        // One event a frame, so press, two moves and release each reach the gate in a frame of
        // their own.
        auto drag = [&](Vec3 from, Vec3 to) {
            Input::Push({InputEventType::PointerDown, screen(from)});
            w.Frames(1);
            Input::Push({InputEventType::PointerMove, screen(math::Lerp(from, to, 0.5f))});
            w.Frames(1);
            Input::Push({InputEventType::PointerMove, screen(to)});
            w.Frames(1);
            Input::Push({InputEventType::PointerUp, screen(to)});
            w.Frames(1);
        };
        drag(tray, target);
        // Covers the whole way back to the tray, with a tenth of a second to spare.
        w.Seconds(MultiplierTrigger::kReturnToTrayTime + 0.1f);

        const Vec3 p = gate->transform()->position();
        // Only the free spot keeps the gate. The other three targets share the branch below, where
        // the gate goes back and the free tile stays free.
        if (c.target == Target::FreeSpot) {
            EXPECT_NEAR(p.x, target.x, 1e-3f);
            EXPECT_NEAR(p.z, target.z, 1e-3f);
            EXPECT_TRUE(free->GetIsAquired());
            EXPECT_EQ(gate->connectedTile.get(), free);
            EXPECT_EQ(w.gm->GetEmptySpots(), 0);
            // Picked up again and dropped off the grid: the spot is free once more.
            drag(p, Vec3(0, 0.5f, 8));
            w.Seconds(MultiplierTrigger::kReturnToTrayTime + 0.1f);
            EXPECT_TRUE(math::Approximately(gate->transform()->position(), tray, 1e-3f));
            EXPECT_FALSE(free->GetIsAquired());
            EXPECT_EQ(w.gm->GetEmptySpots(), 1);
        } else {
            EXPECT_TRUE(math::Approximately(p, tray, 1e-3f)) << "back to the tray";
            EXPECT_FALSE(gate->connectedTile);
            EXPECT_EQ(w.gm->GetEmptySpots(), 1);
            EXPECT_FALSE(free->GetIsAquired());
        }
        // The dragged gate is asked of the class, not of one gate, so one left over here could
        // reach into the next case.
        EXPECT_EQ(MultiplierTrigger::DraggedGate(), nullptr);
        EXPECT_EQ(gate->amountOfUsages, 1) << "dragging never fires the gate";
        Input::Reset();
    }
}
