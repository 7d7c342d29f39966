// libFuzzer target: any bytes as a level file. The reader answers with a level or a
// reason, never a crash; a level it gives back names a picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/core/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    std::string error;
    auto level = Game::Core::Level::FromJson("Level_7", "Game/Levels_0/Level_7.json",
                                             std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (level && (level->Picture.empty() || level->Index() != 7)) __builtin_trap();
    if (!level && error.empty()) __builtin_trap();
    return 0;
}
