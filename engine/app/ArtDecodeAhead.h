#pragma once
// Art files are read at start-up but decoded when first drawn (Texture2D::LoadPNGFile), so
// the first frame pays only for the art it shows. After each frame is shown, the time the
// frame leaves is spent decoding the rest ahead, oldest first, so that a screen shown later
// does not pay for its art in the frame it first appears. Each frame decodes as many rows
// as fit, at the rate the previous ones took, before the frame's budget ends: a big image
// is spread over several frames instead of making one of them long.
#include <chrono>

namespace engine::app {

class ArtDecodeAhead {
public:
    using Clock = std::chrono::steady_clock;
    // Decodes waiting art while the frame that started at `frameStart` is within
    // `budgetMs` of wall time. Returns how many textures it finished.
    int Run(Clock::time_point frameStart, double budgetMs);
    int Decoded() const { return _decoded; }

private:
    // Wall milliseconds a pixel, as the last decodes took (rises at once, falls slowly: a
    // loaded machine must not tempt a decode into the next frame's time).
    double _msPerPixel = 1e-5;
    // Fewer pixels than this are not worth a call (a few rows of a typical image).
    static constexpr long MIN_PIXELS = 4096;
    int _decoded = 0;
};

}  // namespace engine::app
