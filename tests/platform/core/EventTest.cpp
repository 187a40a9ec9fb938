/*
 * Checks that handlers run in subscription order, that a handler may add or remove others while
 * the event is being invoked, and that copying an event leaves its subscribers behind.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tt;

TEST(Event, RunsInOrderAndToleratesChangesDuringInvoke) {
    Event<> e;
    std::vector<int> calls;
    Event<>::Token second = 0;
    e.Subscribe([&] {
        calls.push_back(1);
        e.Unsubscribe(second);                     // removal takes effect at once
        e.Subscribe([&] { calls.push_back(9); });  // addition waits for the next Invoke
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    e.Subscribe([&] { calls.push_back(3); }, 77);
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    // Drops the handler recording 3. The second Invoke subscribes another 9, which waits, so 9
    // appears once.
    e.UnsubscribeOwner(77);
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 9}));
}

TEST(Event, CopyStartsEmpty) {
    Event<int> e;
    e.Subscribe([](int) {});
    Event<int> copy = e;
    EXPECT_EQ(copy.Count(), 0u);
    EXPECT_EQ(e.Count(), 1u);
}
