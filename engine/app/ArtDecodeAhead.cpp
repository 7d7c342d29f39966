#include "engine/app/ArtDecodeAhead.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine::app {

int ArtDecodeAhead::Run(Clock::time_point frameStart, double budgetMs) {
    using render::Texture2D;
    int finished = 0;
    while (Texture2D::PendingDecodes() > 0) {
        const auto start = Clock::now();
        const double left = budgetMs - std::chrono::duration<double, std::milli>(start - frameStart).count();
        // Not even a few rows' worth of time left: the next frame goes on.
        if (left < double(MIN_PIXELS) * _msPerPixel) break;
        // A quarter of what seems to fit at a time: images decode at different rates (a
        // detailed pattern is slower a pixel than a flat panel, and starting one allocates
        // its buffer), and each call corrects the estimate before the next.
        const long pixels = std::max(MIN_PIXELS, long(0.25 * left / _msPerPixel));
        const size_t waiting = Texture2D::PendingDecodes();
        const long done = Texture2D::DecodePendingPixels(pixels);
        if (done <= 0) break;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double rate = took / double(done);
        _msPerPixel = std::max(rate, 0.75 * _msPerPixel + 0.25 * rate);
        finished += int(waiting - Texture2D::PendingDecodes());
    }
    _decoded += finished;
    return finished;
}

}  // namespace engine::app
