// libFuzzer target: any bytes as a picture file, then every stage's path data through
// the path parser, as a spawn reads them. Each answers with a result or a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/vector/VectorPath.h"
#include "game/gameplay/picture/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    Game::Gameplay::Picture::PictureData picture;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Game::Gameplay::Picture::PictureFile::Parse("Game/Pictures/fuzz.json", text, picture, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (picture.Stages.empty() || !(picture.CanvasWidth > 0) || !(picture.CanvasHeight > 0)) __builtin_trap();
    for (const auto& stage : picture.Stages)
        for (const auto& [d, evenOdd] : stage.Paths) {
            engine::vector::VectorPath path;
            std::string why;
            engine::vector::ParsePathData(d, path, why);
        }
    return 0;
}
