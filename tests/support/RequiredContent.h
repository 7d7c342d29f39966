#pragma once
// Content a test needs that a build may lack (the baked resources, the art package): on a
// developer's machine without it the test skips; in CI, which bakes everything, a missing
// piece fails the test instead of leaving it silently unexercised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

// CI=true (or any value but empty, "0" and "false"), as CI services set it.
inline bool InCi() {
    const char* v = std::getenv("CI");
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

}  // namespace test_support

// Use where GTEST_SKIP() would go; like it, returns from the current function. The
// message is a chain of << parts, so it takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SKIP_WITHOUT_CONTENT(message)                                                           \
    do {                                                                                        \
        if (::test_support::InCi()) GTEST_FAIL() << message << " (CI needs it: scripts/setup)"; \
        GTEST_SKIP() << message;                                                                \
    } while (0)
// NOLINTEND(bugprone-macro-parentheses)
