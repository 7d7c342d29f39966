/*
 * Applies the mute and vibration settings and fades the music. The setters store the new value and
 * then call UpdateVolumes or UpdateVibration, which read everything back from the preferences and
 * push it to the mixer and the settings switches. Start runs both once, so saved choices take
 * effect at launch. The master mute is the exception: it lives only in a field and is not saved.
 */
#include "game/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/AudioButton.h"
#include "game/audio/VibrationButton.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Audio {

void AudioSystem::Start() {
    UpdateVolumes();
    UpdateVibration();
}

engine::AudioMixer& AudioSystem::Mixer() { return _audioMixer ? *_audioMixer : engine::AudioSystem::Get().Mixer(); }

void AudioSystem::SetMuteMaster(bool value) {
    _muteMaster = value;
    UpdateVolumes();
}

bool AudioSystem::MuteMusic() const { return PrefsManager::Audio::Get_MusicMute() > 0; }

void AudioSystem::SetMuteMusic(bool value) {
    PrefsManager::Audio::Set_MusicMute(value ? 1 : 0);
    UpdateVolumes();
}

bool AudioSystem::MuteSFX() const { return PrefsManager::Audio::Get_SoundMute() > 0; }

void AudioSystem::SetMuteSFX(bool value) {
    PrefsManager::Audio::Set_SoundMute(value ? 1 : 0);
    UpdateVolumes();
}

bool AudioSystem::VibrationEnable() const { return PrefsManager::Vibrations::Get_VibrationsEnabled(); }

void AudioSystem::SetVibrationEnable(bool value) {
    PrefsManager::Vibrations::Set_VibrationsEnabled(value);
    UpdateVibration();
}

void AudioSystem::UpdateVolumes() {
    bool music = PrefsManager::Audio::Get_MusicMute() > 0;
    bool sfx = PrefsManager::Audio::Get_SoundMute() > 0;
    engine::AudioMixer& mixer = Mixer();
    // The three levels are written independently, so lifting the master mute brings back the
    // player's own music and effects choices.
    mixer.SetFloat("volume_master", _muteMaster ? MUTED_DB : AUDIBLE_DB);
    mixer.SetFloat("volume_music", music ? MUTED_DB : AUDIBLE_DB);
    mixer.SetFloat("volume_sfx", sfx ? MUTED_DB : AUDIBLE_DB);
    UpdateButtons(music, sfx);
}

void AudioSystem::UpdateButtons(bool music, bool sfx) {
    AudioButton* musicButton = _settings_MusicButton.Get();
    AudioButton* sfxButton = _settings_SfxButton.Get();
    // Both switches are needed: if either is missing, neither is updated. The mixer levels are
    // already set by then, so the sound is still right.
    if (!musicButton || !sfxButton) {
        engine::Log::Warning("Settings buttons are not defined!");
        return;
    }
    musicButton->UpdateMuteState(music);
    sfxButton->UpdateMuteState(sfx);
}

void AudioSystem::UpdateVibration() {
    bool enabled = PrefsManager::Vibrations::Get_VibrationsEnabled();
    VibrationButton* button = _vibrationButton.Get();
    if (button) button->_enabled = enabled;
    PrefsManager::Vibrations::Set_VibrationsEnabled(enabled);
    if (button) button->UpdateImage();
}

void AudioSystem::FadeMusic(float endValue) {
    engine::AudioSource* music = _musicAudioSource.Get();
    if (endValue == 1.0f) {
        // Returning here keeps music at full volume from being restarted and faded in again from
        // silence.
        if (music && music->Volume() == 1.0f) return;
        if (music) music->Play();
    }
    // The previous fade is stopped first, otherwise two routines would set the volume in the same
    // frames.
    StopRoutine(_fade);
    // The start level comes from the target and not from the current volume: a fade to 0 begins at
    // 1, and any other target begins at 0.
    _fade = StartRoutine(StartFadeMusic(MUSIC_FADE_DURATION, endValue == 0.0f ? 1.0f : 0.0f, endValue));
}

engine::Routine AudioSystem::StartFadeMusic(float duration, float startV, float endV) {
    float t = 0.0f;
    // The test comes before the step, so the last pass takes t above 1 and the clamp lands exactly
    // on endV. With 0.2 s frames and a 0.3 s fade from 0 to 1, the volume goes to about 0.67 and
    // then 1.
    while (t <= 1.0f) {
        t += engine::Time::DeltaTime() / duration;
        // A fade down leaves the source playing at volume 0.
        if (engine::AudioSource* music = _musicAudioSource.Get())
            music->SetVolume(startV + (endV - startV) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
}

}  // namespace Game::Audio
