#pragma once
// Art files are read at start-up but decoded when first drawn (Texture2D::LoadPNGFile), so
// the first frame pays only for the art it shows. After each frame is shown, the time the
// frame leaves is spent decoding the rest ahead, one texture at a time, so that a screen
// shown later does not pay for its art in the frame it first appears. A decode is started
// only when it fits, at the rate the previous ones took, before the frame's budget ends;
// art that never finds such a frame is decoded when it is first drawn.
#include <chrono>

namespace engine::app {

class ArtDecodeAhead {
public:
    using Clock = std::chrono::steady_clock;
    // Decodes waiting art while the frame that started at `frameStart` is within
    // `budgetMs` of wall time. Returns how many textures it decoded.
    int Run(Clock::time_point frameStart, double budgetMs);
    int Decoded() const { return _decoded; }

private:
    // Wall milliseconds a pixel, as the last decodes took (rises at once, falls slowly: a
    // loaded machine must not tempt a decode into the next frame's time).
    double _msPerPixel = 1e-5;
    int _decoded = 0;
};

}  // namespace engine::app
