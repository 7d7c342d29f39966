#include "engine/app/ArtDecodeAhead.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine::app {

using render::Texture2D;

bool ArtDecodeAhead::ThreadsAvailable() {
#if defined(__EMSCRIPTEN__)
    return false;  // built without threads: the page has one
#else
    return true;
#endif
}

ArtDecodeAhead::ArtDecodeAhead(bool ownThread) : _ownThread(ownThread && ThreadsAvailable()) {}

ArtDecodeAhead::~ArtDecodeAhead() {
    if (!_thread.joinable()) return;
    _stop = true;
    Texture2D::WakeArtDecoders();
    _thread.join();
}

void ArtDecodeAhead::DecodeOnOwnThread() {
    while (!_stop) {
        if (!Texture2D::DecodeAheadOffThread(THREAD_BAND_PIXELS))
            Texture2D::WaitForArtToDecode(std::chrono::milliseconds(100), _stop);
    }
}

int ArtDecodeAhead::Run(Clock::time_point frameStart, double budgetMs) {
    // Started once the first frame is shown: until then the frame's thread has the
    // processor to itself (a phone's start-up may run on one core).
    if (_ownThread && !_thread.joinable()) _thread = std::thread([this] { DecodeOnOwnThread(); });
    const int finished = _thread.joinable() ? Texture2D::TakeArtDecodedAhead() : DecodeInBudget(frameStart, budgetMs);
    _decoded += finished;
    return finished;
}

int ArtDecodeAhead::DecodeInBudget(Clock::time_point frameStart, double budgetMs) {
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
    return finished;
}

}  // namespace engine::app
