#pragma once
// What the tests that let the bot play the whole game share: the options `stencil
// --headless --autoplay` starts with, and the comparison of two frames of the screen.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/App.h"

namespace scene_test {

// A fresh data folder of this process for one run (the caller removes it).
inline std::filesystem::path FreshDataFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("stencil-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    return data;
}

// `stencil --headless --size WxH --autoplay --levels N --seed 3` at a fixed step of
// 1/60 s, for `frames` frames.
inline engine::app::Options AutoplayOptions(int width, int height, int levels, long frames,
                                            const std::filesystem::path& data, const std::filesystem::path& assets) {
    engine::app::Options o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 3;
    o.added["--autoplay"] = "";
    o.added["--levels"] = std::to_string(levels);
    o.frames = frames;
    o.dataDir = data.string();
    o.assets = assets.string();
    o.logLevel = "error";
    return o;
}

// Where two frames of `width` x `height` pixels differ by more than `tolerance` in a channel.
struct FramesApart {
    long pixels = 0;
    int worst = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // raster rows, top down
};

inline FramesApart CompareFrames(const uint32_t* a, const uint32_t* b, int width, int height, int tolerance) {
    FramesApart d;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = a[size_t(y) * size_t(width) + size_t(x)];
            const uint32_t q = b[size_t(y) * size_t(width) + size_t(x)];
            if (p == q) continue;
            int worst = 0;
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 255) - int((q >> s) & 255)));
            if (worst <= tolerance) continue;
            ++d.pixels;
            d.worst = std::max(d.worst, worst);
            d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
        }
    return d;
}

}  // namespace scene_test
