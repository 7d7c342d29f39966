/*
 * Checks that an event calls its handlers in the order they were added, and at which call a change
 * to the handlers takes effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

TEST(EventTest, HandlersRunInSubscriptionOrderAndRemoveAndResetWork) {
    Event<int> e;
    std::vector<std::string> calls;
    int a = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e(1);
    e.Remove(a);
    e(2);
    e.Reset([&](int v) { calls.push_back("only" + std::to_string(v)); });
    e(3);
    e.Reset();
    e(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "b2", "c2", "only3"}));
}

TEST(EventTest, ChangesMadeByHandlersApplyFromTheNextInvocation) {
    Event<> e;
    std::vector<std::string> calls;
    int second = 0;
    e.Add([&] {
        calls.push_back("first");
        // The first call still reaches "second" and not yet the new handler. The second call
        // reaches "first" and that handler, but not the one added during it.
        e.Remove(second);
        e.Add([&] { calls.push_back("added"); });
    });
    second = e.Add([&] { calls.push_back("second"); });
    e();
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "added"}));
}
