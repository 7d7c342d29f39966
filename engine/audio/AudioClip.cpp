/*
 * Builds clips from WAVE bytes, files or raw samples, and decides whether a clip holds its samples
 * or streams them. Samples that are held end up as 16-bit values, with floats converted on the way
 * in. LoadWav first looks at the head of the file to see if it can stream, and otherwise reads and
 * decodes it whole; the resource loader goes through the same path. A file that cannot be read or
 * decoded gives a null pointer and a logged error.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

AudioClip::AudioClip(std::string name, PcmData pcm)
    : _name(std::move(name)), _channels(pcm.channels), _sampleRate(pcm.sampleRate), _frames(pcm.Frames()) {
    _samples.resize(pcm.samples.size());
    std::transform(pcm.samples.begin(), pcm.samples.end(), _samples.begin(), ToInt16);
}

// Members are initialised in declaration order, and _frames is declared before _samples, so the
// count is taken before the vector is moved away. Zero channels give zero frames instead of a
// division by zero.
AudioClip::AudioClip(std::string name, Pcm16Data pcm)
    : _name(std::move(name)),
      _channels(pcm.channels),
      _sampleRate(pcm.sampleRate),
      _frames(pcm.channels > 0 ? static_cast<int>(pcm.samples.size() / pcm.channels) : 0),
      _samples(std::move(pcm.samples)) {}

// Leaves _samples empty; the path in _file is what makes IsStreamed true.
AudioClip::AudioClip(std::string name, std::filesystem::path file, const WavHead& head)
    : _name(std::move(name)),
      _channels(head.channels),
      _sampleRate(head.sampleRate),
      _frames(static_cast<int>(head.frames)),
      _file(std::move(file)),
      _dataOffset(head.dataOffset) {}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    Pcm16Data pcm;
    std::string error, warning;
    if (!DecodeWav16(bytes, pcm, error, &warning)) {
        Log::Error("Audio clip " + name + " could not be decoded: " + error);
        return nullptr;
    }
    if (!warning.empty()) Log::Warning("Audio clip " + name + ": " + warning);
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm));
}

namespace {

// The layout of a long 16-bit PCM file, read from its first bytes; false for anything
// else (short, other layouts, damaged), which is decoded whole.
bool StreamableHead(const std::filesystem::path& file, WavHead& head) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A cheap first test: a file no larger than the limit cannot hold more sample bytes than the
    // limit, so it is not even opened.
    if (ec || size <= AudioClip::STREAM_ABOVE_BYTES) return false;
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes(64 * 1024);  // the chunks before the samples are a few dozen bytes
    // Cut to the bytes actually read, so that a short read leaves no zeros at the end to be
    // parsed.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::string error;
    std::string warning;
    // The real file size is passed separately because the buffer holds only the beginning of the
    // file.
    if (!ReadWavHead(bytes, static_cast<size_t>(size), head, error, &warning) || !head.pcm16) return false;
    if (!warning.empty()) Log::Warning("Audio clip " + file.stem().string() + ": " + warning);
    // Measures the samples themselves, since other chunks may make up the file's size. A minute of
    // 44,100 Hz stereo is 10,584,000 bytes, well over the limit of 1,048,576. The second test
    // keeps the constructor's cast to int from overflowing.
    return head.frames * head.channels * sizeof(int16_t) > AudioClip::STREAM_ABOVE_BYTES &&
           head.frames <= static_cast<size_t>(std::numeric_limits<int>::max());
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    if (WavHead head; StreamableHead(file, head)) return std::make_shared<AudioClip>(file.stem().string(), file, head);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(file, bytes, &error)) {
        Log::Error("Audio clip file could not be read: " + error);
        return nullptr;
    }
    return FromWav(file.stem().string(), bytes);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> samples) {
    // The samples must form whole frames: 5 samples in 2 channels are refused.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.empty() || samples.size() % channels != 0) {
        Log::Error("Audio clip " + name + " has an invalid sample layout");
        return nullptr;
    }
    PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    pcm.samples = std::move(samples);
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm));
}

namespace {
// Registered as soon as this file is linked in, so clips load even before the audio
// service exists.
const bool g_loaderRegistered = (AudioClip::RegisterResourceLoader(), true);
}  // namespace

void AudioClip::RegisterResourceLoader() {
    Resources::RegisterLoader<AudioClip>(
        [](const std::filesystem::path&, const std::string& path) -> std::shared_ptr<AudioClip> {
            std::filesystem::path file = Resources::Resolve(path + ".wav");
            // A missing file returns null with no error logged here, unlike a file that exists but
            // fails to load.
            if (file.empty() || !std::filesystem::exists(file)) return nullptr;
            return LoadWav(file);
        });
}

}  // namespace engine
