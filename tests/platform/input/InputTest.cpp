/*
 * Pushes raw pointer and key events and reads the state that the following BeginFrame makes
 * current. Pressed and released flags last for one frame, while the held state and the position
 * stay until another event changes them. The state is static, so the fixture clears it around its
 * tests.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

struct InputTest : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // The helpers only push. A test has to call BeginFrame before it reads the result.
    static void Down(float x, float y) { Input::Push({InputEventType::PointerDown, {x, y}}); }
    static void Move(float x, float y) { Input::Push({InputEventType::PointerMove, {x, y}}); }
    static void Up(float x, float y) { Input::Push({InputEventType::PointerUp, {x, y}}); }
};

TEST_F(InputTest, PressHoldReleaseAcrossFrames) {
    Down(10, 20);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
    EXPECT_EQ(Input::touchCount(), 1);

    Move(15, 40);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(15, 40));

    Up(16, 41);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(16, 41));

    // A frame without events ends the release flag but keeps the last position.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(16, 41));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, TapInOneFrameSplitsIntoTwoFrames) {
    Down(5, 5);
    // Both events arrive before one BeginFrame. The release is held back to the next frame, and
    // its position with it, so that code polling once a frame sees the press and the release.
    Up(6, 6);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(5, 5));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(6, 6));
}

TEST_F(InputTest, UnpairedTransitionsAreIgnored) {
    Up(1, 1);  // release without a press
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Down(1, 1);
    Input::BeginFrame();
    // The button is already held, so this must not count as a new press, nor end the hold.
    Down(2, 2);  // second press while held
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysDownHeldUpAndRepeatIgnored) {
    Input::Push({InputEventType::KeyDown, {}, Key::Space});
    Input::Push({InputEventType::KeyDown, {}, Key::T});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::T));
    // A key already held gives no second down flag, but it stays held until its own KeyUp.
    Input::Push({InputEventType::KeyDown, {}, Key::Space});  // auto-repeat
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::Push({InputEventType::KeyUp, {}, Key::Space});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::T));
}

TEST(KeyTest, NamesRoundTripAndUnknownIsRejected) {
    // Starts at 1 and relies on the key values being contiguous up to Count. A key added without a
    // name that reads back fails here.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        auto key = static_cast<Key>(k);
        ASSERT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("SPACE"), Key::Space);
    EXPECT_FALSE(KeyFromName("hyper").has_value());
    EXPECT_FALSE(KeyFromName("none").has_value());
}

}  // namespace
}  // namespace tt
