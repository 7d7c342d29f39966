// libFuzzer target: any text as the mediation stand-in's settings file (also read from
// the game's settings file). Problems become error texts and defaults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/platform/mediation/MediationSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    platform::mediation::MediationSettings::FromJson(std::string(reinterpret_cast<const char*>(data), size), errors);
    return 0;
}
