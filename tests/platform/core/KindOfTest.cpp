// The remembered type tests agree with dynamic_cast for every dynamic type, whichever type is
// asked first, and each property keeps its own table.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/core/KindOf.h"

using namespace tt;

namespace {

struct Root {
    virtual ~Root() = default;
};
struct Middle : Root {};
struct Leaf : Middle {};
struct Other : Root {};
template <int N>
struct Numbered : std::conditional_t<N % 2 == 0, Middle, Other> {};

TEST(KindOfTest, AgreesWithDynamicCastForEveryDynamicType) {
    const Root root;
    const Middle middle;
    const Leaf leaf;
    const Other other;
    const Root* objects[] = {&leaf, &root, &other, &middle, &leaf, &middle};
    // Asked twice over, so the second round answers from the table.
    for (int round = 0; round < 2; ++round)
        for (const Root* o : objects) {
            EXPECT_EQ(IsKindOf<Middle>(*o), dynamic_cast<const Middle*>(o) != nullptr) << typeid(*o).name();
            EXPECT_EQ(IsKindOf<Leaf>(*o), dynamic_cast<const Leaf*>(o) != nullptr) << typeid(*o).name();
            EXPECT_TRUE(IsKindOf<Root>(*o));
        }
}

// More dynamic types than the table holds: the ones past it are tested each time, still right.
TEST(KindOfTest, TypesBeyondTheTableAreStillAnswered) {
    auto check = []<int... N>(std::integer_sequence<int, N...>) {
        int wrong = 0;
        for (int round = 0; round < 2; ++round)
            ((wrong += IsKindOf<Middle>(static_cast<const Root&>(Numbered<N>{})) != (N % 2 == 0)), ...);
        return wrong;
    };
    EXPECT_EQ(check(std::make_integer_sequence<int, 80>{}), 0);
}

TEST(KindOfTest, EachTagHasItsOwnTable) {
    struct SizeTag {};
    struct CountTag {};
    int calls = 0;
    const Leaf a, b;
    const Other c;
    auto size = [&](const Root& o) -> uint8_t {
        ++calls;
        return dynamic_cast<const Leaf*>(&o) ? 7 : 3;
    };
    EXPECT_EQ(ByDynamicType<SizeTag>(static_cast<const Root&>(a), size), 7);
    EXPECT_EQ(ByDynamicType<SizeTag>(static_cast<const Root&>(b), size), 7);
    EXPECT_EQ(ByDynamicType<SizeTag>(static_cast<const Root&>(c), size), 3);
    EXPECT_EQ(calls, 2);  // once per dynamic type
    EXPECT_EQ(ByDynamicType<CountTag>(static_cast<const Root&>(a), [](const Root&) -> uint8_t { return 1; }),
              1);
    EXPECT_EQ(ByDynamicType<SizeTag>(static_cast<const Root&>(a), size), 7);
}

}  // namespace
