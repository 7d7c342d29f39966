#pragma once
// Checks of the engine's own invariants (a handle that must be live, an index in range, a
// state the code relies on). A failed check is a fault in our code, never in content:
// with assertions on (no NDEBUG, as in the default preset) it logs the condition with
// its file and line and aborts, so the fault shows where it happens; with NDEBUG the
// check is compiled out. Content faults are not asserted: they log and the game goes on.
#include <string_view>

namespace engine {

[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line);

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, message) static_cast<void>(0)
#else
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
