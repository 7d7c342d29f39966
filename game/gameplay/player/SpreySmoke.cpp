/*
 * Readies a pooled smoke puff for use and, on release, lets it fade before switching it off.
 */
#include "game/gameplay/player/SpreySmoke.h"

#include "game/core/GameEngine.h"

namespace Game::Gameplay::Player {

void SpreySmoke::OnObjectSpawn() {
    engine::ParticleSystem* ps = _particleSystem.Get();
    if (!ps) return;
    if (Core::GameData* data = Core::GameEngine::GameData()) ps->startColor = data->CurrentTemplateColor;
    // DisableWithDelay left emission off, so a reused puff needs it switched on again.
    ps->emission.enabled = true;
    if (!ps->IsPlaying()) ps->Play();
}

engine::Routine SpreySmoke::DisableWithDelay() {
    engine::Ref<SpreySmoke> self(this);
    if (engine::ParticleSystem* ps = _particleSystem.Get()) ps->emission.enabled = false;
    co_await engine::Wait(DISABLE_DELAY);
    // The puff may have been destroyed during the wait.
    if (SpreySmoke* s = self.Get()) s->GetGameObject()->SetActive(false);
}

}  // namespace Game::Gameplay::Player
