// libFuzzer target: any bytes as an extra colour's file. The reader answers with a
// colour of a real type naming all its images, or a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/rewards/extracolor/ExtraColorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    Game::Rewards::ExtraColorFile file;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Game::Rewards::ExtraColorFile::Parse("Game/ExtraColor/Fuzz.json", text, file, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (!IsRealExtraColor(file.Type)) __builtin_trap();
    for (const auto& kind : file.Images)
        for (const auto& path : kind)
            if (path.empty()) __builtin_trap();
    return 0;
}
