#pragma once
// A sound: interleaved 16-bit samples at the clip's own rate (what the art is made at:
// half the memory of floats). A short clip holds its samples; a long one (the music) is
// read from its file as it plays, a block at a time (ClipStream), so that its minute of
// samples is never all in memory. Immutable once made, so the mixing thread can read it
// while the game holds it.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"

namespace engine {

class AudioClip {
public:
    // Clips of 16-bit PCM files holding more samples than this are read as they play.
    static constexpr size_t STREAM_ABOVE_BYTES = size_t(1) << 20;

    AudioClip(std::string name, PcmData pcm);
    AudioClip(std::string name, Pcm16Data pcm);
    // Read from `file` as it plays: `head` says where its samples are.
    AudioClip(std::string name, std::filesystem::path file, const WavHead& head);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _sampleRate; }
    int Samples() const { return _frames; }  // frames, as engines count clip samples
    float Length() const { return static_cast<float>(_frames) / static_cast<float>(_sampleRate); }
    // The samples held in memory: none for a streamed clip.
    size_t MemoryBytes() const { return _samples.size() * sizeof(int16_t); }
    // The held samples, interleaved; empty for a streamed clip.
    std::span<const int16_t> Held() const { return _samples; }
    bool IsStreamed() const { return !_file.empty(); }
    const std::filesystem::path& File() const { return _file; }
    size_t DataOffset() const { return _dataOffset; }

    // nullptr with a logged error when the bytes are not a usable WAVE file.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    // A streamed clip when the file is long 16-bit PCM, else its samples decoded.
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
    std::filesystem::path _file;
    size_t _dataOffset = 0;
};

}  // namespace engine
