// Handles resolve exactly while their slot is in use, under reuse, growth and counter wrap.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/PagedArray.h"
#include "platform/core/SlotTable.h"

using namespace tt;

namespace {

// The default value of -1 lets a test tell a reset record from one that still holds old data.
struct Item {
    uint32_t generation = 1;
    bool inUse = false;
    int value = -1;
};

// The object table's layout: a narrower generation and the in-use flag share one word.
struct [[gnu::packed, gnu::aligned(4)]] PackedItem {
    // With 31 bits the largest generation is 2147483647, half the range of the plain record, so
    // wrapping has to follow the field's width.
    uint32_t generation : 31 = 1;
    uint32_t inUse : 1 = 0;
    int value = -1;
};

// The index finds the slot and the generation says which use of it is meant, so a copy kept past
// the release stops matching.
struct Handle {
    uint32_t index, generation;
};

template <class Table>
Handle Make(Table& t, int value) {
    // The generation is read after Acquire, because it must be the one the slot carries during
    // this use.
    const uint32_t i = t.Acquire();
    t[i].value = value;
    return {i, t[i].generation};
}

template <class Table>
class SlotTableTest : public ::testing::Test {};
using Tables = ::testing::Types<SlotTable<Item>, StableSlotTable<Item, 4>,
                                SlotTable<PackedItem, PagedArray<PackedItem, 4, 64>>>;
TYPED_TEST_SUITE(SlotTableTest, Tables);

TYPED_TEST(SlotTableTest, AFreedHandleNeverResolvesAgainAndItsIndexComesBackClean) {
    TypeParam t;
    EXPECT_EQ(t.Find(0, 0), nullptr) << "an empty table";
    EXPECT_EQ(t.Find(1, 1), nullptr);

    const Handle a = Make(t, 10), b = Make(t, 20);
    EXPECT_NE(a.index, 0u) << "index 0 is the null handle";
    EXPECT_NE(a.index, b.index);
    EXPECT_EQ(t.live(), 2u);
    ASSERT_NE(t.Find(a.index, a.generation), nullptr);
    EXPECT_EQ(t.Find(a.index, a.generation)->value, 10);
    EXPECT_EQ(t.Find(a.index, a.generation + 1), nullptr);
    EXPECT_EQ(t.Find(0, t[0].generation), nullptr);
    // The size is one past the last slot, so the lookup has to refuse it by its bounds and not by
    // its generation.
    EXPECT_EQ(t.Find(static_cast<uint32_t>(t.size()), 1), nullptr);

    t.Release(a.index);
    EXPECT_EQ(t.Find(a.index, a.generation), nullptr);
    EXPECT_EQ(t.live(), 1u);

    const uint32_t c = t.Acquire();
    EXPECT_EQ(c, a.index) << "the freed index is handed out first";
    EXPECT_NE(t[c].generation, a.generation);
    EXPECT_EQ(t[c].value, -1) << "a reused slot starts from a default record";
    EXPECT_EQ(t.Find(a.index, a.generation), nullptr);
    EXPECT_EQ(t.Find(b.index, b.generation)->value, 20);
}

TYPED_TEST(SlotTableTest, AWrappedGenerationSkipsZero) {
    TypeParam t;
    const uint32_t i = t.Acquire();
    // Down from zero: the largest value the field holds, whatever its width.
    t[i].generation = 0;
    // Unsigned zero minus one sets all the field's bits: 4294967295 for the plain record,
    // 2147483647 for the packed one. Release then has to step to 1, not 0.
    --t[i].generation;
    ASSERT_GT(t[i].generation, std::numeric_limits<uint32_t>::max() / 4);
    t.Release(i);
    EXPECT_EQ(t[i].generation, 1u);
    EXPECT_EQ(t.Find(i, 0), nullptr);
}

template <class Table>
class StableTableTest : public ::testing::Test {};
using StableTables =
    ::testing::Types<StableSlotTable<Item, 4>, SlotTable<PackedItem, PagedArray<PackedItem, 4, 64>>>;
// SlotTable<Item> is not in this list, so do not rely on its record addresses across an Acquire.
TYPED_TEST_SUITE(StableTableTest, StableTables);

TYPED_TEST(StableTableTest, SlotsKeepTheirAddressWhileTheTableGrows) {
    TypeParam t;
    const Handle first = Make(t, 7);
    // This pointer is held across 50 more acquisitions, which in the packed table's pages of four
    // means over ten new pages.
    auto* at = t.Find(first.index, first.generation);
    std::vector<Handle> more;
    for (int i = 0; i < 50; ++i) more.push_back(Make(t, i));
    EXPECT_EQ(t.Find(first.index, first.generation), at);
    EXPECT_EQ(at->value, 7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(t.Find(more[i].index, more[i].generation)->value, i);
}

}  // namespace
