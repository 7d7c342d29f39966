/*
 * Links sources on the game side to the mixing engine. StartVoice hands out voice ids and
 * remembers each one's owner, Send passes commands on in order, and Update routes finished voices
 * back to their owners. The device is chosen on the first call of Device, which both StartVoice
 * and Update make.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime)
    : _runtime(runtime), _mixer(AudioMixer::CreateDefault()), _engine(std::make_unique<MixEngine>()) {
    AudioClip::RegisterResourceLoader();
    _mixer->OnGainsChanged = [this](int group, float gain) {
        AudioCommand c;
        c.type = AudioCommand::Type::SetGroupGain;
        c.group = group;
        c.gain = gain;
        Send(std::move(c));
    };
    // Last in the frame, so sounds started anywhere in it are heard in the frame's audio.
    _systemId = _runtime.AddSystem(
        Phase::PostRender, [this] { Update(Time::UnscaledDeltaTime()); }, 1000);
}

AudioSystem::~AudioSystem() {
    _runtime.RemoveSystem(_systemId);
    // Closing comes first so that nothing renders from the engine while the members are destroyed.
    // Sources that still own a voice then lose their pointer, so their destructors do not call
    // back into a dead system.
    if (_device) _device->Close();
    for (auto& [voice, source] : _voiceOwners) source->_system = nullptr;
}

AudioSystem& AudioSystem::Get() { return Runtime::Current()->GetService<AudioSystem>(); }

void AudioSystem::InstallDevice(std::unique_ptr<AudioDevice> device) {
    // The old device must stop rendering before the engine's sample rate may change.
    if (_device) _device->Close();
    _device.reset();
    _engine->SetSampleRate(device->SampleRate());
    std::string error;
    if (!device->Open(*_engine, error)) {
        Log::Warning(std::string("Audio device ") + device->Name() + " could not be opened (" + error +
                     "); sound is mixed without output");
        device = std::make_unique<NullAudioDevice>(_engine->SampleRate());
        device->Open(*_engine, error);
    }
    _device = std::move(device);
}

void AudioSystem::UseNullDevice(int sampleRate) { InstallDevice(std::make_unique<NullAudioDevice>(sampleRate)); }

bool AudioSystem::UseSdlDevice() {
    InstallDevice(std::make_unique<SdlAudioDevice>());
    // InstallDevice may have fallen back to the null device, so the name tells which one is in
    // place.
    return std::strcmp(_device->Name(), "sdl") == 0;
}

AudioDevice& AudioSystem::Device() {
    if (!_device) {
        // The sound card only for a windowed run (the window backend has SDL's video up);
        // headless runs and tests mix deterministically on the null device.
        const char* forced = std::getenv("STENCIL_AUDIO");
        bool wantNull = Application::IsHeadless() || (forced && std::strcmp(forced, "null") == 0) ||
                        SDL_WasInit(SDL_INIT_VIDEO) == 0;
        if (wantNull)
            UseNullDevice();
        else
            UseSdlDevice();
    }
    return *_device;
}

NullAudioDevice* AudioSystem::GetNullDevice() { return dynamic_cast<NullAudioDevice*>(&Device()); }

uint32_t AudioSystem::StartVoice(AudioSource* source, std::shared_ptr<const AudioClip> clip, int group, float volume,
                                 float pitch, bool loop) {
    Device();  // the engine mixes at the device's rate from the first sound on
    uint32_t id = _nextVoice++;
    // When the counter wraps past 4294967295 it skips 0, which sources use for "no voice".
    if (_nextVoice == 0) _nextVoice = 1;
    AudioCommand c;
    c.type = AudioCommand::Type::Play;
    c.voice = id;
    // Opened here, not where the mixing runs: opening a file may wait on the disk.
    if (clip && clip->IsStreamed()) c.stream = ClipStream::Open(*clip);
    c.clip = std::move(clip);
    c.group = group;
    c.volume = volume;
    c.pitch = pitch;
    c.loop = loop;
    Send(std::move(c));
    // Recording the owner after Send is early enough, because end reports are read only in Update.
    _voiceOwners[id] = source;
    return id;
}

void AudioSystem::Send(AudioCommand command) {
    // A command may go straight to the engine only when nothing waits; otherwise a Stop could
    // overtake the Play it belongs to.
    if (_pending.empty() && _engine->Send(command)) return;
    _pending.push_back(std::move(command));  // order is kept: later commands queue behind
}

void AudioSystem::Flush() {
    while (!_pending.empty() && _engine->Send(_pending.front())) _pending.pop_front();
}

void AudioSystem::Forget(AudioSource* source) {
    // This ends only the reporting to the source; it sends no Stop for its voices.
    std::erase_if(_voiceOwners, [source](const auto& entry) { return entry.second == source; });
}

void AudioSystem::Update(double seconds) {
    // Flushing before Advance lets this frame's commands shape the sound rendered in it, and
    // receiving afterwards reports voices that ended there in the same frame.
    Flush();
    Device().Advance(seconds);
    AudioVoiceEnded ended;
    while (_engine->Receive(ended)) {
        if (ended.failed) Log::Error("Audio clip " + ended.clip->Name() + " stopped: its file could not be read");
        auto it = _voiceOwners.find(ended.voice);
        if (it == _voiceOwners.end()) continue;
        AudioSource* source = it->second;
        _voiceOwners.erase(it);
        source->VoiceEnded(ended.voice);
    }
}

}  // namespace engine
