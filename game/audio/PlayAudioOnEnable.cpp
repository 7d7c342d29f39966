#include "game/audio/PlayAudioOnEnable.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace Game::Audio {

void PlayAudioOnEnable::OnEnable() {
    if (!_clip) return;
    // The component needs a source beside it; one is added when the scene left it out.
    if (!_audioSource) _audioSource = GetGameObject()->GetOrAddComponent<engine::AudioSource>();
    _audioSource->SetClip(_clip);
    _audioSource->SetVolume(_volume);
    _audioSource->Play();
}

}  // namespace Game::Audio
