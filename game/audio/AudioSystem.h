#pragma once
// The game's volume switches on the engine mixer: a master mute held while an advert
// plays, and the player's persisted music and sound-effect mutes, applied through the
// mixer's "volume_master", "volume_music" and "volume_sfx" (0 dB audible, -80 dB muted).
// Keeps the settings popup's switches in step, fades the music around play and holds
// the vibration switch that every haptic call consults.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace Game::Audio {

class AudioButton;
class VibrationButton;

class AudioSystem : public engine::Behaviour {
public:
    static constexpr float AUDIBLE_DB = 0.0f;
    static constexpr float MUTED_DB = -80.0f;
    static constexpr float MUSIC_FADE_DURATION = 0.3f;

    // Scene references. Without a mixer of its own it drives the runtime's mixer.
    engine::AudioMixer* _audioMixer = nullptr;
    engine::Ref<AudioButton> _settings_MusicButton;
    engine::Ref<AudioButton> _settings_SfxButton;
    engine::Ref<engine::AudioSource> _musicAudioSource;
    engine::Ref<VibrationButton> _vibrationButton;

    bool MuteMaster() const { return _muteMaster; }
    void SetMuteMaster(bool value);
    bool MuteMusic() const;
    void SetMuteMusic(bool value);
    bool MuteSFX() const;
    void SetMuteSFX(bool value);
    bool VibrationEnable() const;
    void SetVibrationEnable(bool value);

    void UpdateVolumes();
    void UpdateVibration();
    void UpdateButtons(bool music, bool sfx);
    // 1 fades the music in (starting it unless it already plays at full volume), 0 out.
    void FadeMusic(float endValue);
    engine::Routine StartFadeMusic(float duration, float startV, float endV);

    engine::AudioMixer& Mixer();

protected:
    void Start() override;

private:
    bool _muteMaster = false;
    engine::RoutineHandle _fade;
};

}  // namespace Game::Audio
