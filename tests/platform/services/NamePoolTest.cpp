/*
 * Checks how a name pool is read from text and from a file. Both ways give a result that holds
 * either the pool or an error message naming the source.
 */
#include "platform/services/NamePool.h"

#include <gtest/gtest.h>

namespace tt::services {
namespace {

TEST(NamePool, ReadsOneTrimmedNameALineSkippingCommentsAndBlanks) {
    // Spaces and the carriage return are trimmed, and the last name counts even without a newline
    // after it.
    auto pool = NamePool::Parse("# names\n  Marlowe \n\nsunny_dale42\r\nJørgen\n#x\nPip", "pool.txt");
    ASSERT_TRUE(pool) << pool.ErrorMessage();
    EXPECT_EQ(pool.Value().names(), (std::vector<std::string>{"Marlowe", "sunny_dale42", "Jørgen", "Pip"}));
}

TEST(NamePool, BadPoolsAreRefusedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Line numbers count all lines from 1. A tab inside a name is refused, though blanks around a
    // name are trimmed.
    const Case cases[] = {
        {"", "pool.txt: the name pool holds no names"},
        {"# only a comment\n\n", "pool.txt: the name pool holds no names"},
        {"Pip\nMarlowe\nPip\n", "pool.txt:3: duplicate name \"Pip\" (first on line 1)"},
        {"Pip\nbad\x01name\n", "pool.txt:2: control character in a name"},
        {"Pip\nTab\tName\n", "pool.txt:2: control character in a name"},
    };
    for (const Case& c : cases) {
        auto pool = NamePool::Parse(c.text, "pool.txt");
        ASSERT_FALSE(pool) << c.text;
        EXPECT_EQ(pool.ErrorMessage(), c.message);
    }
}

TEST(NamePool, AMissingFileIsAnError) {
    auto pool = NamePool::Load("/nonexistent/pool.txt");
    ASSERT_FALSE(pool);
    // Tests that the message starts with this prefix; the reason after it is not compared.
    EXPECT_EQ(pool.ErrorMessage().rfind("name pool /nonexistent/pool.txt: ", 0), 0u) << pool.ErrorMessage();
}

TEST(NamePool, TheGamesPoolLoadsWithAFewHundredNames) {
    auto pool = NamePool::Load(NamePool::DefaultFile());
    // The real file passes through Load, so a bad entry in it fails here with its message.
    ASSERT_TRUE(pool) << pool.ErrorMessage();
    EXPECT_GE(pool.Value().size(), 300u);
}

}  // namespace
}  // namespace tt::services
