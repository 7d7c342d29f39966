#pragma once
// The sound card through SDL: SDL's audio thread calls the mixing engine, which reads the
// game's commands from its lock-free queue. Stereo 32-bit float.
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    explicit SdlAudioDevice(int preferredRate = 48000) : _rate(preferredRate) {}
    ~SdlAudioDevice() override { Close(); }
    bool Open(MixEngine& engine, std::string& error) override;
    void Close() override;
    int SampleRate() const override { return _rate; }
    const char* Name() const override { return "sdl"; }

private:
    static void Callback(void* user, uint8_t* stream, int length);
    MixEngine* _engine = nullptr;
    uint32_t _device = 0;
    int _rate;
};

}  // namespace engine
