/*
 * Pulls sound from the engine as time is reported, with no callback of its own. Advance works out
 * how many frames are owed and RenderFrames produces them in blocks, with _time and _rendered kept
 * in step.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixEngine.h"
#include "engine/core/Log.h"

namespace engine {

bool NullAudioDevice::Open(MixEngine& engine, std::string&) {
    _engine = &engine;
    // Time that passed while closed is dropped, so reopening owes no backlog.
    _time = static_cast<double>(_rendered) / _sampleRate;
    return true;
}

void NullAudioDevice::Advance(double seconds) {
    if (seconds <= 0) return;
    _time += seconds;
    // Frames are owed by total time, not per call, so rounding never drifts.
    int64_t due = static_cast<int64_t>(std::llround(_time * _sampleRate));
    if (due > _rendered) RenderFrames(due - _rendered);
}

void NullAudioDevice::RenderFrames(int64_t frames) {
    if (!_engine) return;
    constexpr int BLOCK = 1024;
    _block.resize(static_cast<size_t>(BLOCK) * MixEngine::CHANNELS);
    while (frames > 0) {
        int n = static_cast<int>(std::min<int64_t>(frames, BLOCK));
        _engine->Render(_block.data(), n);
        if (_recording) {
            // Checked before each block, so a recording can overshoot the limit by less than one
            // block.
            if (_recorded.size() / MixEngine::CHANNELS >= static_cast<size_t>(MAX_RECORD_SECONDS * _sampleRate)) {
                Log::Warning("Null audio device: recording stopped at its length limit");
                _recording = false;
            } else {
                _recorded.insert(_recorded.end(), _block.begin(), _block.begin() + n * MixEngine::CHANNELS);
            }
        }
        _rendered += n;
        frames -= n;
    }
    // Frames rendered directly also move the clock on, so the next Advance does not count them as
    // already paid.
    _time = std::max(_time, static_cast<double>(_rendered) / _sampleRate);
}

}  // namespace engine
