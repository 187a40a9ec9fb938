// Layer names, masks and the collision matrix.

#include "platform/physics/Layers.h"

#include <gtest/gtest.h>

#include <string>

using namespace tt;

namespace {

// Names and the matrix are static and shared by the whole process, so they are reset on both sides
// of each test.
class LayersTest : public ::testing::Test {
protected:
    void SetUp() override { Layers::ResetToDefaults(); }
    void TearDown() override { Layers::ResetToDefaults(); }
};

TEST_F(LayersTest, BuiltInAndDefinedNames) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::LayerToName(1), "") << "the engine names no layer but Default";
    EXPECT_EQ(Layers::NameToLayer("Stickman"), -1);
    // Naming layer 2 first shows that defining a name skips no free lower number: Stickman gets 1,
    // and the loop below then starts at 3.
    ASSERT_TRUE(Layers::SetName(2, "Crates"));
    int s = Layers::Define("Stickman");
    EXPECT_EQ(s, 1);  // the lowest unnamed layer
    EXPECT_EQ(Layers::Define("Stickman"), s);
    EXPECT_EQ(Layers::LayerToName(s), "Stickman");
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::Define(""), -1);
    EXPECT_EQ(Layers::NameToLayer("Crates"), 2);
    for (int i = 3; i < kLayerCount; ++i) EXPECT_EQ(Layers::Define("L" + std::to_string(i)), i);
    // All 32 layers have names now, so a new one is refused with -1.
    EXPECT_EQ(Layers::Define("one too many"), -1);
}

TEST_F(LayersTest, SetNameNamesAFixedNumberOnce) {
    struct Case {
        int layer;
        const char* name;
        bool ok;
        const char* why;
    };
    ASSERT_TRUE(Layers::SetName(5, "Walls"));
    // The rows run in order on the same state. Walls must still be on layer 5 when layer 7 asks
    // for it, so the renaming to Bricks comes last, and it frees the old name.
    const Case cases[] = {
        {5, "Walls", true, "the same name again"},
        {7, "Walls", false, "another layer holds the name"},
        {0, "Ground", false, "Default stays"},
        {32, "Far", false, "out of range"},
        {-1, "Neg", false, "out of range"},
        {6, "", false, "empty name"},
        {5, "Bricks", true, "a layer takes a new name"},
    };
    for (const Case& c : cases) EXPECT_EQ(Layers::SetName(c.layer, c.name), c.ok) << c.why;
    EXPECT_EQ(Layers::LayerToName(5), "Bricks");
    EXPECT_EQ(Layers::NameToLayer("Walls"), -1);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(Layers::LayerToName(7), "");
}

TEST_F(LayersTest, MasksAndMatrix) {
    int s = Layers::Define("Stickman");
    // An unknown name adds no bit: Stickman is layer 1 after a reset, so the mask is 1 | 2 = 3.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Stickman", "nope"}).value, 1u | (1u << s));
    EXPECT_TRUE(LayerMask::Of(s).Contains(s));
    EXPECT_FALSE(LayerMask::Of(s).Contains(0));
    // An out-of-range layer gives an empty mask; shifting a 32-bit value by 40 would be undefined.
    EXPECT_EQ(LayerMask::Of(40), LayerMask::None());
    EXPECT_FALSE(LayerMask::All().Contains(32));

    EXPECT_TRUE(Layers::Collide(0, s));
    Layers::IgnoreCollision(s, 0);
    EXPECT_FALSE(Layers::Collide(0, s));  // symmetric
    EXPECT_FALSE(Layers::Collide(s, 0));
    EXPECT_TRUE(Layers::Collide(s, s));
    EXPECT_FALSE(Layers::CollisionMask(s).Contains(0));
    // A layer outside the range collides with nothing, even though no pair was switched off for
    // it.
    EXPECT_FALSE(Layers::Collide(0, 99));
    Layers::IgnoreCollision(s, 0, false);
    EXPECT_TRUE(Layers::Collide(0, s));
}

}  // namespace
