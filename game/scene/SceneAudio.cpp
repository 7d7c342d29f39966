/*
 * Adds an audio source to the given object and routes it to the mixer's effects or music group,
 * returning it so that the caller can set clip, loop and volume.
 */
#include "game/scene/SceneAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace Game::Scene {

engine::AudioSource* AddSfxSource(engine::GameObject* go) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetOutputAudioMixerGroup(engine::AudioSystem::Get().SfxGroup());
    return source;
}

engine::AudioSource* AddMusicSource(engine::GameObject* go) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetOutputAudioMixerGroup(engine::AudioSystem::Get().MusicGroup());
    return source;
}

}  // namespace Game::Scene
