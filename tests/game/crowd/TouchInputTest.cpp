// Swipe detection on the primary pointer, the tap that starts a level, and the button press.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/crowd/Clicking.h"
#include "game/crowd/InputManager.h"
#include "game/crowd/TouchInputHandler.h"
#include "platform/ui/PointerEventData.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// Needs at least one point, since the press uses the first and the release the last.
struct Gesture {
    std::vector<Vec2> points;  // down at the first, moves through the rest
    bool release = true;
};

// Plays a gesture and returns the directional events as letters in the order they fired. Every
// input gets a frame of its own, so the handler judges each position separately instead of seeing
// only the last. Each caller makes a new handler for a single call, since the call adds
// subscriptions.
std::string Drag(ArmyWorld& w, TouchInputHandler* h, const Gesture& g) {
    std::string got;
    h->m_MyEventU.Subscribe([&] { got += "U"; });
    h->m_MyEventD.Subscribe([&] { got += "D"; });
    h->m_MyEventL.Subscribe([&] { got += "L"; });
    h->m_MyEventR.Subscribe([&] { got += "R"; });
    Input::Push({InputEventType::PointerDown, g.points.front()});
    w.Frame();
    for (size_t i = 1; i < g.points.size(); ++i) {
        Input::Push({InputEventType::PointerMove, g.points[i]});
        w.Frame();
    }
    if (g.release) {
        // The bar is written before the release is pushed, so a letter after it can only come from
        // the release frame.
        got += "|";
        Input::Push({InputEventType::PointerUp, g.points.back()});
        w.Frame();
    }
    return got;
}

TEST(TouchInputHandler, SwipesAreJudgedAgainstTheThresholdOnTheDominantAxis) {
    struct Case {
        const char* name;
        bool onlyAfterRelease;
        Gesture gesture;
        std::string expected;  // events before "|" came while held, after it on release
    };
    // Travel must be more than 20 on the larger axis, and a tie picks no direction. While held,
    // each swipe moves the starting point: in the long drag 0 to 25 and 25 to 50 each give R, but
    // 50 to 60 is only 10. From the press point it would have been a third R. In the release case
    // the whole travel is (20, 30), which gives U; the last move alone, (10, 18), would give
    // nothing.
    const std::vector<Case> cases = {
        {"25 up, 10 sideways", false, {{{100, 100}, {110, 125}}}, "U|"},
        {"exactly 20 is no swipe", false, {{{100, 100}, {100, 120}}}, "|"},
        {"equal travel on both axes", false, {{{100, 100}, {130, 130}}}, "|"},
        {"left and down", false, {{{100, 100}, {70, 95}, {65, 60}}}, "LD|"},
        {"a long drag swipes again each 20 pixels", false, {{{0, 0}, {25, 0}, {50, 0}, {60, 0}}}, "RR|"},
        {"judged on release from the press point", true, {{{100, 100}, {110, 112}, {120, 130}}}, "|U"},
        {"release without travel", true, {{{100, 100}, {105, 100}}}, "|"},
    };
    // A new world and handler per case keeps the starting point and subscriptions of one gesture
    // out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmyWorld w;
        auto* h = GameObject::Create("Touch")->AddComponent<TouchInputHandler>();
        h->detectSwipeOnlyAfterRelease = c.onlyAfterRelease;
        EXPECT_EQ(Drag(w, h, c.gesture), c.expected);
        EXPECT_FALSE(h->mouseDown);
    }
}

TEST(TouchInputHandler, SwipeEventsDriveTheTrain) {
    ArmyWorld w;
    w.Strip(0, 2);
    w.Build();
    w.Begin();
    auto* h = GameObject::Create("Touch")->AddComponent<TouchInputHandler>();
    PlayerControllerTrain* train = w.train;
    h->m_MyEventR.Subscribe([train] { train->Swipe(MoveDirection::RIGHT); });
    // The drag travels 50 across and 2 up in a single move, so it raises one R, and the train
    // slides to the last tile of the strip.
    Drag(w, h, {{{10, 10}, {60, 12}}});
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(train->transform()->position(), ArmyWorld::At(2, 0));
}

TEST(TouchInputHandler, EachSwipeCarriesItsDirectionAfterItsOwnEvent) {
    struct Case {
        Gesture gesture;
        MoveDirection direction;
        char word;
    };
    const Case cases[] = {
        {{{{100, 100}, {100, 160}}}, MoveDirection::UP, 'U'},
        {{{{100, 100}, {100, 40}}}, MoveDirection::DOWN, 'D'},
        {{{{100, 100}, {160, 100}}}, MoveDirection::RIGHT, 'R'},
        {{{{100, 100}, {40, 100}}}, MoveDirection::LEFT, 'L'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ArmyWorld w;
        auto* h = GameObject::Create("Touch")->AddComponent<TouchInputHandler>();
        std::string order;
        std::vector<MoveDirection> carried;
        // This subscriber is added before the letter ones, so a result such as "U*" shows that the
        // handler raises the directional event first, whatever the order of subscription.
        h->swipeEvent.Subscribe([&](MoveDirection d) {
            carried.push_back(d);
            order += "*";
        });
        h->m_MyEventU.Subscribe([&] { order += "U"; });
        h->m_MyEventD.Subscribe([&] { order += "D"; });
        h->m_MyEventL.Subscribe([&] { order += "L"; });
        h->m_MyEventR.Subscribe([&] { order += "R"; });
        Drag(w, h, c.gesture);
        // A single move of 60 is one swipe, not three, although it is three times the threshold.
        ASSERT_EQ(carried.size(), 1u);
        EXPECT_EQ(carried[0], c.direction);
        EXPECT_EQ(order, std::string(1, c.word) + "*");
    }
}

TEST(TouchInputHandler, ATrainFollowingTheSwipesSlidesTheSwipedWay) {
    ArmyWorld w;
    w.Strip(0, 2);
    w.Build();
    w.Begin();
    auto* h = GameObject::Create("Touch")->AddComponent<TouchInputHandler>();
    // Here the train subscribes itself to the handler, so the same drag as in the test above works
    // without a lambda in between.
    w.train->FollowSwipes(*h);
    Drag(w, h, {{{10, 10}, {60, 12}}});
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.train->transform()->position(), ArmyWorld::At(2, 0));
    EXPECT_EQ(w.train->pastDirection, MoveDirection::RIGHT);
}

TEST(InputManager, ATapStartsTheLevelOnlyFromTheMainMenu) {
    ArmyWorld w;
    auto* m = GameObject::Create("Surface")->AddComponent<InputManager>();
    EXPECT_EQ(InputManager::sharedInstance.get(), m);
    // Held by a Ref because the second manager is gone after the next frame, while the first stays
    // the shared instance.
    const Ref<InputManager> extra(GameObject::Create("Surface2")->AddComponent<InputManager>());
    w.Frame();
    EXPECT_EQ(InputManager::sharedInstance.get(), m);
    EXPECT_FALSE(extra);
    w.Frame();
    // The state is set by hand and the tap sent directly to the component. Any change of state
    // therefore comes from the tap: none during a fight, and InGame from the main menu.
    w.gm->gameState = GameState::Fight;
    m->OnPointerDown({});
    EXPECT_EQ(w.gm->gameState, GameState::Fight);
    w.gm->gameState = GameState::MainMenu;
    m->OnPointerDown({});
    EXPECT_EQ(w.gm->gameState, GameState::InGame);
}

TEST(Clicking, PressShrinksAndReleaseRestoresOnUnscaledTime) {
    ArmyWorld w;
    GameObject* flat = GameObject::Create("Flat");
    // An object scaled to zero gets a default of 1, so a release never restores it to nothing. The
    // default is read as the component is added, so the scale has to be set before that.
    flat->transform()->SetLocalScale(Vec3(0));
    EXPECT_FLOAT_EQ(flat->AddComponent<Clicking>()->defaultScale, 1.f);
    GameObject* button = GameObject::Create("Button");
    button->transform()->SetLocalScale(Vec3(2));
    auto* c = button->AddComponent<Clicking>();
    EXPECT_FLOAT_EQ(c->defaultScale, 2.f);
    // With scaled time stopped, the button can only reach its target if the animation runs on
    // unscaled time. A press goes to nine tenths of the default: 2 x 0.9 = 1.8.
    Time::timeScale = 0.f;
    c->OnPointerDown({});
    w.Frames(20);
    EXPECT_NEAR(button->transform()->localScale().x, 1.8f, 1e-4f);
    c->OnPointerUp({});
    w.Frames(30);
    EXPECT_NEAR(button->transform()->localScale().x, 2.f, 1e-4f);
    // The time scale is global, so it is put back for the tests that follow.
    Time::timeScale = 1.f;
}

}  // namespace
}  // namespace tt::game::testing
