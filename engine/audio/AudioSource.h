#pragma once
// Plays clips from a scene object. The source has one main sound (Play replaces it) and
// any number of one-shots layered on top (PlayOneShot; only Stop cuts them). Sounds go to
// the output group of the runtime's mixer, or to its Master group when none is set.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // clamped to 0.01..3
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    AudioMixerGroup* OutputAudioMixerGroup() const { return _output; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    bool playOnAwake = false;  // play each time the object becomes active

    // Starts the clip from its beginning, cutting this source's previous main sound.
    void Play();
    // Cuts the main sound and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Layers a sound scaled by volumeScale; it plays to its end unless Stop is called.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // The main sound is playing (not paused, not finished).
    bool IsPlaying() const { return _mainVoice != 0 && !_paused; }
    int ActiveOneShots() const { return static_cast<int>(_oneShots.size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem* System();
    void SendParams();
    void VoiceEnded(uint32_t voice);
    int GroupIndex() const { return _output ? _output->Index() : 0; }

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1, _pitch = 1;
    bool _loop = false;
    AudioMixerGroup* _output = nullptr;
    AudioSystem* _system = nullptr;
    uint32_t _mainVoice = 0;
    bool _paused = false;
    std::vector<uint32_t> _oneShots;
};

}  // namespace engine
