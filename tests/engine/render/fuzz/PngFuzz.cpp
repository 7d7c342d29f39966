// libFuzzer target: any bytes as a downloaded PNG. The decoder answers with a texture
// within the download budget or a reason, and never allocates for a size it refuses.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    std::string error;
    auto texture = engine::render::Texture2D::FromPNG(std::span<const uint8_t>(data, size), &error);
    if (texture) {
        if (long(texture->Width()) * texture->Height() > engine::render::Texture2D::DOWNLOADED_MAX_PIXELS)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
