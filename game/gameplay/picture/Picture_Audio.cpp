/*
 * Loads the requested clip into the one shared source, sets full volume and starts it; without a
 * source the request is dropped silently and nothing is logged.
 */
#include "game/gameplay/picture/Picture_Audio.h"

namespace Game::Gameplay::Picture {

void Picture_Audio::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    source->SetClip(clip);
    source->SetVolume(1.0f);
    source->Play();
}

void Picture_Audio::PlayStageCompletedSound(bool last) { PlayClip(last ? _pictureCompletedClip : _stageCompletedClip); }

void Picture_Audio::PlayTemplateBedOnEaseSount() { PlayClip(_templateBedOnEaselClip); }

}  // namespace Game::Gameplay::Picture
