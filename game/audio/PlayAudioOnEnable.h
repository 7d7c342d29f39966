#pragma once
// Plays a sound each time its object becomes active.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {
class AudioSource;
}

namespace Game::Audio {

class PlayAudioOnEnable : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> _clip;
    float _volume = 1.0f;
    engine::AudioSource* _audioSource = nullptr;  // found on the same object at first use

protected:
    void OnEnable() override;
};

}  // namespace Game::Audio
