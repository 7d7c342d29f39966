#pragma once
// A decoded sound: interleaved samples at the clip's own rate, kept as 16-bit values
// (what the art is made at: half the memory of floats, which matters for the minute of
// music). Immutable once made, so the mixing thread can read it while the game holds it.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, PcmData pcm);
    AudioClip(std::string name, Pcm16Data pcm);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _sampleRate; }
    int Samples() const { return _frames; }  // frames, as engines count clip samples
    float Length() const { return static_cast<float>(_frames) / static_cast<float>(_sampleRate); }
    size_t MemoryBytes() const { return _samples.size() * sizeof(int16_t); }
    // Sample of a channel at a frame, -1..1; a mono clip answers for both channels.
    float At(int frame, int channel) const {
        return static_cast<float>(
                   _samples[static_cast<size_t>(frame) * _channels + (channel < _channels ? channel : 0)]) *
               (1.0f / 32768.0f);
    }

    // nullptr with a logged error when the bytes are not a usable WAVE file.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
    // A clip from samples (tests, synthesised sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> samples);
    // Lets Resources::Load<AudioClip>("a/b") read "a/b.wav" below the resource root.
    static void RegisterResourceLoader();

private:
    std::string _name;
    int _channels = 0, _sampleRate = 0, _frames = 0;
    std::vector<int16_t> _samples;
};

}  // namespace engine
