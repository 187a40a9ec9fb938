// A member wrapped to stay with its instance: copies and assignments leave it where it was.

#include <gtest/gtest.h>

#include "platform/core/CopyStartsEmpty.h"

using namespace tt;

namespace {

struct Slot {
    int index = -1;
};

struct Owner {
    int setting = 0;
    CopyStartsEmpty<Slot> slot;
    CopyStartsEmpty<int*> link;
};

TEST(CopyStartsEmptyTest, CopiesCarryTheSettingsAndNotTheWrappedMembers) {
    int target = 0;
    Owner a;
    a.setting = 3;
    a.slot->index = 5;
    a.link.value = &target;

    Owner copy = a;
    EXPECT_EQ(copy.setting, 3);
    EXPECT_EQ(copy.slot->index, -1);
    EXPECT_EQ(copy.link.value, nullptr);

    Owner other;
    other.slot->index = 9;
    other = a;
    EXPECT_EQ(other.setting, 3);
    EXPECT_EQ(other.slot->index, 9) << "assigning keeps the target's own slot";
    EXPECT_EQ(a.slot->index, 5);
    EXPECT_EQ(a.link.value, &target);
}

}  // namespace
