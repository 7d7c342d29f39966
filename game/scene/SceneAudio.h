#pragma once
// Audio sources of the scene and its templates. Every sound but the music goes through
// the sound-effects group, so the player's "sound off" switch silences it; a source left
// on Master would play through both switches.
namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace Game::Scene {

engine::AudioSource* AddSfxSource(engine::GameObject* go);
engine::AudioSource* AddMusicSource(engine::GameObject* go);

}  // namespace Game::Scene
