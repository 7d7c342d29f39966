#include "engine/app/ArtDecodeAhead.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine::app {

int ArtDecodeAhead::Run(Clock::time_point frameStart, double budgetMs) {
    using render::Texture2D;
    int decoded = 0;
    for (long pixels; (pixels = Texture2D::NextPendingPixels()) > 0;) {
        const auto start = Clock::now();
        const double elapsed = std::chrono::duration<double, std::milli>(start - frameStart).count();
        if (elapsed + double(pixels) * _msPerPixel > budgetMs) break;
        Texture2D::DecodeNextPending();
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double rate = took / double(pixels);
        _msPerPixel = std::max(rate, 0.75 * _msPerPixel + 0.25 * rate);
        ++decoded;
    }
    _decoded += decoded;
    return decoded;
}

}  // namespace engine::app
