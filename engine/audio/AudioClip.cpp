#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

AudioClip::AudioClip(std::string name, PcmData pcm)
    : _name(std::move(name)), _channels(pcm.channels), _sampleRate(pcm.sampleRate), _frames(pcm.Frames()) {
    _samples.resize(pcm.samples.size());
    std::transform(pcm.samples.begin(), pcm.samples.end(), _samples.begin(), ToInt16);
}

AudioClip::AudioClip(std::string name, Pcm16Data pcm)
    : _name(std::move(name)),
      _channels(pcm.channels),
      _sampleRate(pcm.sampleRate),
      _frames(pcm.channels > 0 ? static_cast<int>(pcm.samples.size() / pcm.channels) : 0),
      _samples(std::move(pcm.samples)) {}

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

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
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
            if (file.empty() || !std::filesystem::exists(file)) return nullptr;
            return LoadWav(file);
        });
}

}  // namespace engine
