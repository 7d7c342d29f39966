#pragma once
// A decoded sound: interleaved float samples at the clip's own rate. Immutable once made,
// so the mixing thread can read it while the game holds it.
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

    const std::string& Name() const { return _name; }
    int Channels() const { return _pcm.channels; }
    int Frequency() const { return _pcm.sampleRate; }
    int Samples() const { return _pcm.Frames(); }  // frames, as engines count clip samples
    float Length() const { return static_cast<float>(_pcm.Frames()) / static_cast<float>(_pcm.sampleRate); }
    const std::vector<float>& Data() const { return _pcm.samples; }
    // Sample of a channel at a frame; a mono clip answers for both channels.
    float At(int frame, int channel) const {
        return _pcm.samples[static_cast<size_t>(frame) * _pcm.channels + (channel < _pcm.channels ? channel : 0)];
    }

    // nullptr with a logged error when the bytes are not a usable WAVE file.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
    // A clip from samples (tests, synthesised sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // Lets Resources::Load<AudioClip>("a/b") read "a/b.wav" below the resource root.
    static void RegisterResourceLoader();

private:
    std::string _name;
    PcmData _pcm;
};

}  // namespace engine
