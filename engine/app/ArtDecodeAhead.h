#pragma once
// Art files are read at start-up but decoded when first drawn (Texture2D::LoadPNGFile), so
// the first frame pays only for the art it shows. The rest is decoded ahead, so that a
// screen shown later does not pay for its art in the frame it first appears.
//
// Natively a thread of its own decodes it, oldest first, from the first frame shown on: a heavy
// frame leaves no time for it, and art first drawn before the frame loop had reached it
// (the easel sliding in, the canvas sheet of the first stage card) was decoded in the
// frame that drew it, tens of milliseconds at once. The frame loop then only hands the
// finished pixels over. In the browser there is one thread: after each frame is shown,
// the time the frame leaves is spent decoding, as many rows as fit at the rate the
// previous ones took, before the frame's budget ends, so that a big image is spread over
// several frames instead of making one of them long.
#include <atomic>
#include <chrono>
#include <thread>

namespace engine::app {

class ArtDecodeAhead {
public:
    using Clock = std::chrono::steady_clock;
    // With `ownThread` (where the platform has threads) art is decoded on a thread of its
    // own, started at the first Run; otherwise only in Run.
    explicit ArtDecodeAhead(bool ownThread = false);
    ~ArtDecodeAhead();
    ArtDecodeAhead(const ArtDecodeAhead&) = delete;
    ArtDecodeAhead& operator=(const ArtDecodeAhead&) = delete;

    // Whether this build can decode on a thread of its own.
    static bool ThreadsAvailable();

    // On the frame's thread, after the frame is shown: the textures decoded on the own
    // thread take their pixels; without one, waiting art is decoded while the frame that
    // started at `frameStart` is within `budgetMs` of wall time. Returns how many textures
    // it finished.
    int Run(Clock::time_point frameStart, double budgetMs);
    int Decoded() const { return _decoded; }

private:
    int DecodeInBudget(Clock::time_point frameStart, double budgetMs);
    void DecodeOnOwnThread();

    // Wall milliseconds a pixel, as the last decodes took (rises at once, falls slowly: a
    // loaded machine must not tempt a decode into the next frame's time).
    double _msPerPixel = 1e-5;
    // Fewer pixels than this are not worth a call (a few rows of a typical image).
    static constexpr long MIN_PIXELS = 4096;
    // What the own thread reads at a time: a reader on the frame's thread that needs the
    // texture waits at most for this band (well under a millisecond).
    static constexpr long THREAD_BAND_PIXELS = 32768;
    int _decoded = 0;
    bool _ownThread = false;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

}  // namespace engine::app
