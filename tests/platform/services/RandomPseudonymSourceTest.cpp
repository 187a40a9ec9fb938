/*
 * Checks that random names are drawn from a pool without repeats, repeatably for a seed, and with
 * a record in the event log. The fixture builds a small pool, and its Draw helper seeds the shared
 * generator before each request.
 */
#include "platform/services/RandomPseudonymSource.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace tt::services {
namespace {

class RandomPseudonymSourceTest : public ::testing::Test {
protected:
    RandomPseudonymSourceTest() {
        std::string text;
        // Gives name0 to name39, the 40 that the clamping cases rely on.
        for (int i = 0; i < 40; ++i) text += "name" + std::to_string(i) + "\n";
        pool = NamePool::Parse(text, "test").Value();
    }
    std::vector<std::string> Draw(uint64_t seed, int count) {
        // Reseeding on each call makes a result depend on seed and count alone, not on earlier
        // draws.
        Random::InitState(seed);
        return source.GetRandomNames(pool, count);
    }
    EventLog log;
    // Takes the log when it is constructed, so log has to be declared above it.
    RandomPseudonymSource source{log};
    NamePool pool;
};

TEST_F(RandomPseudonymSourceTest, NamesAreDistinctMembersOfThePool) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        auto names = Draw(seed, 25);
        ASSERT_EQ(names.size(), 25u);
        std::set<std::string> unique(names.begin(), names.end());
        EXPECT_EQ(unique.size(), 25u) << "seed " << seed;
        for (const auto& n : names)
            EXPECT_NE(std::find(pool.names().begin(), pool.names().end(), n), pool.names().end());
    }
}

TEST_F(RandomPseudonymSourceTest, TheSameSeedDrawsTheSameNames) {
    EXPECT_EQ(Draw(7, 5), Draw(7, 5));
    EXPECT_NE(Draw(7, 5), Draw(8, 5));
}

TEST_F(RandomPseudonymSourceTest, CountsOutsideThePoolAreClamped) {
    struct Case {
        int count;
        size_t size;
    };
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{40, 40}, Case{41, 40}, Case{1000, 40}}) {
        auto names = Draw(3, c.count);
        EXPECT_EQ(names.size(), c.size) << c.count;
        // At 40 this means that each name in the pool comes up exactly once.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), c.size);
    }
    EXPECT_TRUE(source.GetRandomNames(NamePool(), 5).empty());
}

TEST_F(RandomPseudonymSourceTest, EachDrawIsRecorded) {
    auto names = Draw(11, 2);
    // Holds because this test draws once; one request is one record, however many names it
    // returns.
    ASSERT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(log.Lines()[0], R"({"sdk":"pseudonyms","call":"getRandomNames","count":2,"names":[")" +
                                  names[0] + R"(",")" + names[1] + R"("]})");
}

}  // namespace
}  // namespace tt::services
