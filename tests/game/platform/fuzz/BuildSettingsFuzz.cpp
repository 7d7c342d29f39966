// libFuzzer target: any text as the build settings file. Problems become error texts
// and defaults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/platform/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    BuildSettings::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    return 0;
}
