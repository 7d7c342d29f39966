// The engine's invariant checks: with assertions on (the presets build without NDEBUG) a
// broken invariant stops the program with the condition, its place and the reason.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Runtime.h"

using namespace engine;

#ifndef NDEBUG

TEST(AssertDeathTest, NamesConditionPlaceAndReason) {
    const int answer = 41;
    EXPECT_DEATH(ENGINE_ASSERT(answer == 42, "the answer moved"),
                 "Assertion failed: answer == 42 \\(.*AssertTest\\.cpp:[0-9]+\\): the answer moved");
    ENGINE_ASSERT(answer == 41, "a holding condition goes on");
}

TEST(AssertDeathTest, RuntimeRefusesToStepInsideItsOwnFrame) {
    EXPECT_DEATH(
        {
            Runtime rt;
            rt.AddSystem(Phase::EarlyUpdate, [&rt] { rt.Step(1.0 / 60.0); });
            rt.Step(1.0 / 60.0);
        },
        "stepped from inside its own frame");
}

TEST(AssertDeathTest, UnbalancedEndConstruction) {
    EXPECT_DEATH(
        {
            Runtime rt;
            rt.EndConstruction();
        },
        "EndConstruction without its BeginConstruction");
}

#else

TEST(Assert, CompiledOutWithNdebug) {
    int evaluated = 0;
    ENGINE_ASSERT(++evaluated == 5, "never evaluated");
    EXPECT_EQ(evaluated, 0);
}

#endif
