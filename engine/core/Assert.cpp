#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    std::string text = "Assertion failed: " + std::string(condition) + " (" + file + ":" + std::to_string(line) + ")";
    if (!message.empty()) text += ": " + std::string(message);
    // Straight to stderr as well: the log's sinks may be muted (tests) or buffered.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    Log::Error(text);
    std::abort();
}

}  // namespace engine
