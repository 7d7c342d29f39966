/*
 * Turns calls on a scene object into commands for the audio system and keeps only voice ids, not
 * playback positions. Play and PlayOneShot get their ids from StartVoice, while the setters, Pause
 * and UnPause address the main voice by its id. VoiceEnded comes back from the system's Update and
 * clears ids of finished voices. An id of 0 means no main voice, so a setter called before Play
 * just stores a value for StartVoice to use.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (_system) _system->Forget(this);
}

AudioSystem* AudioSource::System() {
    if (!_system) _system = &AudioSystem::Get();
    return _system;
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Stop needs _system to send its commands, so it runs before the pointer is cleared.
    Stop();
    if (_system) _system->Forget(this);
    _system = nullptr;
}

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == _volume) return;
    _volume = volume;
    SendParams();
}

void AudioSource::SetPitch(float pitch) {
    pitch = std::clamp(pitch, 0.01f, 3.0f);
    if (pitch == _pitch) return;
    _pitch = pitch;
    SendParams();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    SendParams();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    _output = group;
    SendParams();
}

void AudioSource::SendParams() {
    // One-shots are left alone: they keep the volume, pitch and group they started with.
    if (_mainVoice == 0) return;
    AudioCommand c;
    c.type = AudioCommand::Type::SetParams;
    c.voice = _mainVoice;
    c.group = GroupIndex();
    c.volume = _volume;
    c.pitch = _pitch;
    c.loop = _loop;
    System()->Send(std::move(c));
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", GetGameObject());
        return;
    }
    // The old voice is dropped before the clip check, so Play without a clip still silences the
    // source. Its end report arrives later with an id that no longer matches, and so cannot clear
    // the new voice.
    if (_mainVoice != 0) {
        AudioCommand stop;
        stop.type = AudioCommand::Type::Stop;
        stop.voice = _mainVoice;
        System()->Send(std::move(stop));
        _mainVoice = 0;
    }
    _paused = false;
    if (!_clip) return;
    _mainVoice = System()->StartVoice(this, _clip, GroupIndex(), _volume, _pitch, _loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", GetGameObject());
        return;
    }
    // A volume of 0.5 with a scale of 3 gives 1.5, which is cut to 1; a negative scale gives
    // silence.
    float volume = std::clamp(_volume * std::max(volumeScale, 0.0f), 0.0f, 1.0f);
    _oneShots.push_back(System()->StartVoice(this, std::move(clip), GroupIndex(), volume, _pitch, false));
}

void AudioSource::Stop() {
    if (!_system) return;  // never played
    auto stop = [&](uint32_t voice) {
        AudioCommand c;
        c.type = AudioCommand::Type::Stop;
        c.voice = voice;
        _system->Send(std::move(c));
    };
    if (_mainVoice) stop(_mainVoice);
    for (uint32_t v : _oneShots) stop(v);
    _mainVoice = 0;
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause() {
    if (_mainVoice == 0 || _paused) return;
    _paused = true;
    AudioCommand c;
    c.type = AudioCommand::Type::Pause;
    c.voice = _mainVoice;
    System()->Send(std::move(c));
}

void AudioSource::UnPause() {
    if (_mainVoice == 0 || !_paused) return;
    _paused = false;
    AudioCommand c;
    c.type = AudioCommand::Type::Resume;
    c.voice = _mainVoice;
    System()->Send(std::move(c));
}

void AudioSource::VoiceEnded(uint32_t voice) {
    if (voice == _mainVoice) {
        _mainVoice = 0;
        _paused = false;
    }
    std::erase(_oneShots, voice);
}

}  // namespace engine
