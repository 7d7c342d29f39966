#pragma once
// The picture's sound player: stage completed, picture completed, stencil landed. All
// three share one source, so a new sound cuts off the one playing.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace Game::Gameplay::Picture {

class Picture_Audio : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _stageCompletedClip;
    std::shared_ptr<engine::AudioClip> _pictureCompletedClip;
    std::shared_ptr<engine::AudioClip> _templateBedOnEaselClip;

    void PlayStageCompletedSound(bool last);
    void PlayTemplateBedOnEaseSount();

private:
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace Game::Gameplay::Picture
