// Blocks are aligned, never overlap across chunk growth, and freed blocks are handed out first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/BlockPool.h"

using namespace tt;

namespace {

// The block size expected is the request, raised to at least one pointer and rounded up to the
// alignment: 65 at 64 gives 128, and 100 at 16 gives 112.
struct PoolCase {
    size_t size, align, expectedBlock;
};

class BlockPoolTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(BlockPoolTest, BlocksAreAlignedDistinctAndReusedLastFreedFirst) {
    const PoolCase c = GetParam();
    BlockPool pool(c.size, c.align);
    EXPECT_EQ(pool.blockSize(), c.expectedBlock);

    // More than the first chunk, so growth is crossed.
    std::vector<char*> blocks;
    for (int i = 0; i < 300; ++i) {
        char* p = static_cast<char*>(pool.Alloc());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u);
        // The whole block is filled, padding included, so an overlap with a neighbour would spoil
        // a pattern. Values repeat after 256 blocks, but neighbours always differ.
        std::memset(p, i & 0xff, pool.blockSize());
        blocks.push_back(p);
    }
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(std::all_of(blocks[i], blocks[i] + pool.blockSize(),
                                [i](char b) { return b == static_cast<char>(i & 0xff); }))
            << "block " << i << " was overwritten by a neighbour";
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(blocks[1] - blocks[0], static_cast<std::ptrdiff_t>(pool.blockSize()))
        << "a fresh chunk is handed out in address order";

    pool.Free(blocks[5]);
    pool.Free(blocks[9]);
    // The free list works as a stack: block 9 was freed last and comes back first.
    EXPECT_EQ(pool.Alloc(), blocks[9]);
    EXPECT_EQ(pool.Alloc(), blocks[5]);
    // The two blocks came back at their old addresses, so the list is still right and each block
    // is freed exactly once.
    for (char* p : blocks) pool.Free(p);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockPoolTest,
                         ::testing::Values(PoolCase{1, 1, sizeof(void*)},  // room for the free link
                                           PoolCase{24, 8, 24}, PoolCase{65, 64, 128},
                                           PoolCase{100, 16, 112}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is put together from the plain numbers.
                             return "Size" + std::to_string(info.param.size) + "Align" +
                                    std::to_string(info.param.align);
                         });

}  // namespace
