// The train's swipe queue, the slide across the tiles and the tail that follows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// One step as seen from outside. The frame is the loop's index within one recording, so only the
// difference between two records says anything about time.
struct StepRecord {
    std::string tile;
    float duration;
    Ease ease;
    std::vector<std::string> cars;
    int frame;
};

// Records every step of the slide(s) until the train is idle: the tile entered, the step's
// duration and ease, and the tile each tail car was sent to.
std::vector<StepRecord> RecordSlide(ArmyWorld& w, int maxFrames = 600) {
    std::vector<StepRecord> steps;
    // Starts from the current tile, so the start itself is not recorded and a swipe that leads
    // nowhere gives an empty list.
    Ref<Transform> last = w.train->currentPointOnMap;
    for (int f = 0; f < maxFrames; ++f) {
        w.Frame();
        if (!(w.train->currentPointOnMap == last)) {
            last = w.train->currentPointOnMap;
            StepRecord r{w.NameOf(last), w.train->currentStepTime, w.train->currentEaseType, {}, f};
            // Read in the same frame in which the head's tile changed, so these are the cars'
            // targets for this very step.
            for (auto& car : w.train->tail) r.cars.push_back(w.NameOf(car->currentPointOnMap));
            steps.push_back(r);
        }
        // Checked after the frame, so a swipe made just before the call has been picked up. Both
        // conditions are needed: between two slides the train may be idle while a swipe still
        // waits in the queue.
        if (!w.train->isMoving && w.train->moveCach.empty()) break;
    }
    return steps;
}

// The handlers keep a pointer to this counter, so it must stay where it was built and live as long
// as the train can raise its events. Copying it would leave the handlers counting into the first
// one.
struct EventCounter {
    int moving = 0, stopped = 0;
    explicit EventCounter(PlayerControllerTrain* t) {
        t->movingEvent.Subscribe([this] { ++moving; });
        t->stoppedEvent.Subscribe([this] { ++stopped; });
    }
};

TEST(TrainSlide, StepDurationsAndEasesFollowTheirPlaceInTheSlide) {
    struct Case {
        int tiles;  // free tiles ahead of the start tile
        std::vector<float> durations;
        std::vector<Ease> eases;
    };
    // Steps in the middle take 0.3 divided by their place in the slide: 0.3 / 2 = 0.15, 0.3 / 3 =
    // 0.1, 0.3 / 4 = 0.075. The last step goes back to 0.3 and eases out, except that a slide of
    // one tile keeps the ease of a first step.
    const std::vector<Case> cases = {
        {1, {0.3f}, {Ease::InCubic}},
        {2, {0.3f, 0.3f}, {Ease::InCubic, Ease::OutCubic}},
        {4, {0.3f, 0.15f, 0.1f, 0.3f}, {Ease::InCubic, Ease::Linear, Ease::Linear, Ease::OutCubic}},
        {5,
         {0.3f, 0.15f, 0.1f, 0.075f, 0.3f},
         {Ease::InCubic, Ease::Linear, Ease::Linear, Ease::Linear, Ease::OutCubic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        ArmyWorld w;
        w.Strip(0, c.tiles);
        w.Build();
        w.Begin();
        w.train->Swipe(MoveDirection::RIGHT);
        auto steps = RecordSlide(w);
        // An ASSERT, because the loops below use the same index for the steps and for the expected
        // lists.
        ASSERT_EQ(steps.size(), c.durations.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].tile, std::to_string(i + 1) + "_0");
            EXPECT_NEAR(steps[i].duration, c.durations[i], 1e-6f) << "step " << i;
            EXPECT_EQ(steps[i].ease, c.eases[i]) << "step " << i;
        }
        // Each step waits for the head's tween: the next starts one frame after it ended.
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_NEAR((steps[i].frame - steps[i - 1].frame) / 60.f, c.durations[i - 1], 2.5f / 60);
        EXPECT_EQ(w.train->transform()->position(), ArmyWorld::At(c.tiles, 0));
    }
}

TEST(TrainSlide, TailCarsStackedOnTheStartTileUnrollOnePerStep) {
    ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = 16});  // three full tail cars
    w.Strip(0, 4);                                                            // T5 missing
    w.Build();
    w.Begin();
    w.Frames(4);
    ASSERT_EQ(w.train->tail.size(), 3u);
    // Each car's name ends in its index (after the engine's copy suffix).
    EXPECT_TRUE(w.Car(0)->gameObject()->name.ends_with(")0"));
    EXPECT_TRUE(w.Car(2)->gameObject()->name.ends_with(")2"));
    w.train->Swipe(MoveDirection::RIGHT);
    auto steps = RecordSlide(w);
    // A car is sent to the tile that the one ahead of it has just left. After the first step car 0
    // therefore still has the start tile as its target, and the three cars need three more steps
    // to spread out.
    const std::vector<std::vector<std::string>> expected = {
        {"0_0", "0_0", "0_0"}, {"1_0", "0_0", "0_0"}, {"2_0", "1_0", "0_0"}, {"3_0", "2_0", "1_0"}};
    ASSERT_EQ(steps.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].tile, std::to_string(i + 1) + "_0");
        EXPECT_EQ(steps[i].cars, expected[i]) << "after step " << i + 1;
    }
    // The recording ends with the head's slide; the extra half second lets the tail cars finish
    // their own last steps.
    w.Frames(30);
    EXPECT_EQ(w.Car(0)->transform()->position(), ArmyWorld::At(3, 0));
    EXPECT_EQ(w.Car(1)->transform()->position(), ArmyWorld::At(2, 0));
    EXPECT_EQ(w.Car(2)->transform()->position(), ArmyWorld::At(1, 0));
}

TEST(TrainSwipe, RepeatedDirectionIsRefusedAndOneSwipeWaitsInTheQueue) {
    ArmyWorld w;
    // A plus-shaped field around (2, 2) so that every direction has room.
    for (int x = 0; x <= 4; ++x) w.Tile(x, 2);
    for (int z = 0; z <= 4; ++z)
        if (z != 2) w.Tile(2, z);
    // The head starts in the middle of the plus, so a swipe to the right ends at (4, 2) and one to
    // the left at (0, 2).
    w.Build(2, 2);
    w.Begin();
    EventCounter events(w.train);

    w.train->Swipe(MoveDirection::RIGHT);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(events.moving, 1);
    w.train->Swipe(MoveDirection::RIGHT);  // same direction as the last accepted one
    EXPECT_TRUE(w.train->moveCach.empty());
    w.Frames(3);
    EXPECT_EQ(events.moving, 1);

    w.train->Swipe(MoveDirection::LEFT);
    // One frame lets the train take LEFT out of the queue and start, which frees the single place
    // for the next swipe.
    w.Frame();
    ASSERT_TRUE(w.train->isMoving);
    w.train->Swipe(MoveDirection::RIGHT);  // queued during the slide
    w.train->Swipe(MoveDirection::UP);     // dropped: the queue is full
    EXPECT_EQ(w.train->moveCach.size(), 1u);
    // The dropped UP must not be remembered as the past direction, or a later UP would be refused
    // as a repeat although it was never carried out.
    EXPECT_EQ(w.train->pastDirection, MoveDirection::RIGHT);
    ASSERT_TRUE(w.Settle());
    // Three slides in all: the first RIGHT, then LEFT, then the RIGHT that waited in the queue.
    // The refused and the dropped swipe raised nothing.
    EXPECT_EQ(events.moving, 3);
    EXPECT_EQ(events.stopped, 3);
    EXPECT_EQ(w.train->transform()->position(), ArmyWorld::At(4, 2));

    // Outside play a swipe is ignored. The train is at rest here, so an accepted swipe would show
    // up in the queue.
    w.gm->gameState = GameState::Fight;
    w.train->Swipe(MoveDirection::UP);
    EXPECT_TRUE(w.train->moveCach.empty());
    w.gm->gameState = GameState::InGame;
    // The second way to block swipes, tested with the state back in play so that the flag alone
    // can be the cause.
    w.train->temporaryStopSwipes = true;
    w.train->Swipe(MoveDirection::UP);
    EXPECT_TRUE(w.train->moveCach.empty());
    w.train->temporaryStopSwipes = false;
    w.train->Swipe(MoveDirection::IDLE);  // no direction: remembered, nothing queued
    EXPECT_TRUE(w.train->moveCach.empty());
    EXPECT_EQ(w.train->pastDirection, MoveDirection::IDLE);
}

TEST(TrainSwipe, TowardAMissingTileStillRunsTheWholeStop) {
    ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = 6});
    w.Strip(0, 2);
    w.Build();
    w.Begin();
    w.Frames(2);
    ASSERT_EQ(w.train->tail.size(), 1u);
    EventCounter events(w.train);
    // A dead soldier in the head car shows that the compaction ran.
    ArmyWorld::Troops(w.headHolder).front()->Kill(DeathType::Obstacle, 100, false);
    EXPECT_EQ(w.train->currentArmyCount, 5);
    // The strip begins at the head's tile, so there is nothing to the left of it.
    w.train->Swipe(MoveDirection::LEFT);
    w.Frame();
    // Starting and stopping both happen within the one frame, with no step between them.
    EXPECT_EQ(events.moving, 1);
    EXPECT_EQ(events.stopped, 1);
    EXPECT_FALSE(w.train->isMoving);
    EXPECT_EQ(w.train->transform()->position(), ArmyWorld::At(0, 0));
    EXPECT_TRUE(w.endMovePS->isPlaying());
    EXPECT_GT(Tweens::CountByTarget(*w.CarHolder(0)->troopsParent), 0);  // the stop wave
    // The six soldiers stood as 4 and 2. The death made it 3 and 2, and the compaction at the stop
    // moved one up, giving 4 and 1 with five still counted.
    EXPECT_EQ(w.headHolder->CountedTroops(), 4);
    EXPECT_EQ(w.CarHolder(0)->CountedTroops(), 1);
    EXPECT_EQ(w.train->currentArmyCount, 5);
}

TEST(TrainProbe, TheLastCarsTileIsEnterableOnlyAsTheFirstStep) {
    ArmyWorld w;
    w.Strip(0, 3);
    w.Build(1, 0);
    w.Begin();
    w.train->AddFollower();
    w.train->AddFollower();
    Follower* first = w.Car(0);
    Follower* last = w.Car(1);
    // Sets the tile reference and the position together, so the probe gets the same answer
    // whichever of the two it looks at.
    auto place = [&](Follower* car, int x) {
        car->currentPointOnMap = w.TileAt(x, 0);
        car->transform()->SetPosition(ArmyWorld::At(x, 0));
    };
    struct Case {
        const char* name;
        int firstAt, lastAt, probe;
        bool firstIteration;
        bool enterable;
    };
    // The head stands on tile 1 throughout and the probe is tile 2, apart from the last case,
    // which asks for a tile past the end of the strip. The last car's tile is open on the first
    // step, provided the first car has already left the head's tile.
    const Case cases[] = {
        {"free tile", 0, 0, 2, true, true},
        {"last car's tile, first step", 3, 2, 2, true, true},
        {"last car's tile, later step", 3, 2, 2, false, false},
        {"first car still on the head's tile", 1, 2, 2, true, false},
        {"a car that is not the last", 2, 3, 2, true, false},
        {"no tile", 0, 0, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(first, c.firstAt);
        place(last, c.lastAt);
        // Set by hand, since no slide is running that would keep this flag up to date.
        w.train->isFirstMoveIteration = c.firstIteration;
        Transform* got = w.train->CheckCanMove(ArmyWorld::At(c.probe, 0), 0.3f, false);
        EXPECT_EQ(got != nullptr, c.enterable);
        if (c.enterable) {
            EXPECT_EQ(got, w.TileAt(c.probe, 0));
        }
    }
}

TEST(TrainSlide, HeadEntersTheTileItsTailIsLeavingOnALoop) {
    ArmyWorld w;
    // A 2 x 2 loop: the head on (0, 1), its three cars on (1, 1), (1, 0), (0, 0).
    w.Tile(0, 0);
    w.Tile(1, 0);
    w.Tile(1, 1);
    w.Tile(0, 1);
    w.Build(0, 1);
    w.Begin();
    // The cars in order behind the head, ending on (0, 0), the one tile that lies below the head.
    const int cells[3][2] = {{1, 1}, {1, 0}, {0, 0}};
    for (auto& cell : cells) {
        w.train->AddFollower();
        Follower* car = w.train->tail.back().get();
        // Both the current and the last tile are set, so the new car holds no trace of the tile on
        // which it was added.
        car->currentPointOnMap = car->lastPointOnMap = w.TileAt(cell[0], cell[1]);
        car->transform()->SetPosition(ArmyWorld::At(cell[0], cell[1]));
    }
    w.train->Swipe(MoveDirection::DOWN);
    auto steps = RecordSlide(w);
    // One step, as the field has no tile below (0, 0). The last car was standing there and moves
    // on to 1_0 in the same step, which closes the loop again.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].tile, "0_0");
    EXPECT_EQ(steps[0].cars, (std::vector<std::string>{"0_1", "1_1", "1_0"}));
}

TEST(TrainSlide, SubtractingGateHoldsTheTrainUntilItClears) {
    ArmyWorld w;
    w.Strip(0, 3);
    w.Build();
    w.Begin();
    w.Gate(2, 0, MultiplierType::SUBTRACT);
    w.train->Swipe(MoveDirection::RIGHT);
    // The limit of 60 frames ends the recording: a held train stays in its moving state, so the
    // loop would not stop by itself before its default of 600.
    auto steps = RecordSlide(w, 60);
    ASSERT_EQ(steps.size(), 2u);
    // The step onto the gate's tile has its own duration and a linear ease, instead of the 0.3
    // seconds and the ease out of a normal last step.
    EXPECT_NEAR(steps[1].duration, w.train->subtractorStepTimeDefault, 1e-6f);
    EXPECT_EQ(steps[1].ease, Ease::Linear);
    EXPECT_TRUE(w.train->isSubtractorInWay);
    EXPECT_TRUE(w.train->isMoving);  // held on the gate's tile
    EXPECT_EQ(w.train->transform()->position(), ArmyWorld::At(2, 0));
    w.train->SetSubtratorAhead(false);
    // The new recording starts from the gate's tile 2_0, so the one step left is the one to 3_0.
    // The slide goes on without another swipe.
    auto rest = RecordSlide(w);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].tile, "3_0");
}

TEST(TrainTail, RemoveATailTakesTheFirstCarAndClosesUp) {
    ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = 16});
    w.Strip(0, 4);
    w.Build();
    w.Begin();
    w.Frames(4);
    w.train->Swipe(MoveDirection::RIGHT);
    ASSERT_TRUE(w.Settle());
    // After the slide to tile 4 the cars stand on tiles 3, 2 and 1; this waits until they have
    // arrived.
    w.Frames(30);
    Follower* second = w.Car(1);
    w.train->RemoveATail(w.Car(2)->transform());  // the argument is not consulted
    ASSERT_EQ(w.train->tail.size(), 2u);
    // Car 0 is gone and the former car 1 has taken its index. The two cars left move up one tile
    // each, from 2 and 1 to 3 and 2, so no gap opens behind the head.
    EXPECT_EQ(w.Car(0), second);
    EXPECT_EQ(w.NameOf(w.Car(0)->currentPointOnMap), "3_0");  // the head's last tile
    EXPECT_EQ(w.NameOf(w.Car(1)->currentPointOnMap), "2_0");
    EXPECT_FLOAT_EQ(w.train->GetShakePower(3), 0.3f + 0.2f);
}

}  // namespace
}  // namespace tt::game::testing
