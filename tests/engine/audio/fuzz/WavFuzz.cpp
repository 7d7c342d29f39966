// libFuzzer target: any bytes as a WAVE file. The decoder answers with samples that fit
// their layout, or a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PcmData pcm;
    std::string error, warning;
    if (!engine::DecodeWav(std::span<const uint8_t>(data, size), pcm, error, &warning)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if ((pcm.channels != 1 && pcm.channels != 2) || pcm.samples.empty() || pcm.samples.size() % pcm.channels != 0)
        __builtin_trap();
    for (float s : pcm.samples)
        if (!std::isfinite(s)) __builtin_trap();
    return 0;
}
