#pragma once
// The runtime's audio: its mixer, the mixing engine and the output device. Game code
// reaches it as Runtime::GetService<AudioSystem>() (or AudioSystem::Get()). Once per
// frame it hands queued commands to the engine, lets the null device render the frame's
// worth of sound and learns which voices have ended.
#include <deque>
#include <map>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/MixEngine.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;
class NullAudioDevice;

class AudioSystem : public RuntimeService {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    // The service of the current runtime (created on first use).
    static AudioSystem& Get();

    AudioMixer& Mixer() { return *_mixer; }
    AudioMixerGroup* MusicGroup() const { return _mixer->FindGroup("Music"); }
    AudioMixerGroup* SfxGroup() const { return _mixer->FindGroup("SFX"); }

    // Replaces the device. Windowed runs pick SDL (falling back to the null device when no
    // sound card opens); headless runs, tests and STENCIL_AUDIO=null pick the null device,
    // unless one is chosen first.
    void UseNullDevice(int sampleRate = 48000);
    bool UseSdlDevice();
    AudioDevice& Device();
    NullAudioDevice* GetNullDevice();
    int SampleRate() { return Device().SampleRate(); }

    // Pumps commands and finished voices; the runtime calls it every frame.
    void Update(double seconds);

    // --- for AudioSource ---
    uint32_t StartVoice(AudioSource* source, std::shared_ptr<const AudioClip> clip, int group, float volume,
                        float pitch, bool loop);
    void Send(AudioCommand command);
    void Forget(AudioSource* source);

private:
    void Flush();
    void InstallDevice(std::unique_ptr<AudioDevice> device);

    Runtime& _runtime;
    int _systemId = 0;
    std::unique_ptr<AudioMixer> _mixer;
    std::unique_ptr<MixEngine> _engine;
    std::unique_ptr<AudioDevice> _device;
    std::deque<AudioCommand> _pending;  // waiting for room in the engine's queue
    std::map<uint32_t, AudioSource*> _voiceOwners;
    uint32_t _nextVoice = 1;
};

}  // namespace engine
