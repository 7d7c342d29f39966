#pragma once
// A device without sound hardware: it renders exactly as many frames as game time has
// advanced, on the main thread, so headless runs mix deterministically. It can record
// what it mixed, for tests.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    // Recording stops by itself after this much sound, so a forgotten recorder cannot eat
    // the machine's memory.
    static constexpr double MAX_RECORD_SECONDS = 120.0;

    explicit NullAudioDevice(int sampleRate = 48000) : _sampleRate(sampleRate) {}
    bool Open(MixEngine& engine, std::string& error) override;
    void Close() override { _engine = nullptr; }
    int SampleRate() const override { return _sampleRate; }
    void Advance(double seconds) override;
    const char* Name() const override { return "null"; }

    // Renders a number of frames at once (tests that want exact sample counts).
    void RenderFrames(int64_t frames);
    void StartRecording() {
        _recording = true;
        _recorded.clear();
    }
    void StopRecording() { _recording = false; }
    // Interleaved stereo samples rendered while recording.
    const std::vector<float>& Recorded() const { return _recorded; }
    int64_t FramesRendered() const { return _rendered; }

private:
    MixEngine* _engine = nullptr;
    int _sampleRate;
    double _time = 0;
    int64_t _rendered = 0;
    bool _recording = false;
    std::vector<float> _recorded;
    std::vector<float> _block;
};

}  // namespace engine
