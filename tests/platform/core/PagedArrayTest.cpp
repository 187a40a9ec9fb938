// Elements stay where they are while the array grows page by page.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/PagedArray.h"

using namespace tt;

namespace {

TEST(PagedArrayTest, GrowsAPageAtATimeWithoutMovingAnElement) {
    PagedArray<int, 4, 8> a;
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    std::vector<int*> at;
    for (int i = 0; i < 13; ++i) {
        int& e = a.emplace_back();
        EXPECT_EQ(e, 0) << "a new element is value-initialised";
        e = i * 10;
        at.push_back(&e);
    }
    EXPECT_EQ(a.size(), 13u);
    EXPECT_EQ(a.capacity(), 16u) << "four pages of four, not a doubled block";
    EXPECT_EQ(a.back(), 120);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(&a[static_cast<size_t>(i)], at[static_cast<size_t>(i)]);
        EXPECT_EQ(a[static_cast<size_t>(i)], i * 10);
    }
}

TEST(PagedArrayDeathTest, AFullDirectoryIsAProgrammerError) {
    PagedArray<int, 2, 2> a;
    for (int i = 0; i < 4; ++i) a.emplace_back();
    EXPECT_DEATH(a.emplace_back(), "PagedArray is full");
}

// Constant-initialised: a global table is usable by objects made during static start-up.
constinit PagedArray<int, 4, 4> gEarly;
TEST(PagedArrayTest, AGlobalIsReadyBeforeDynamicInitialisation) {
    EXPECT_EQ(gEarly.size(), 0u);
}

}  // namespace
