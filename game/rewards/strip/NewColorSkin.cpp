#include "game/rewards/strip/NewColorSkin.h"

namespace Game::Rewards {

void NewColorSkin::Show(const engine::Vector3& position, bool withLabel) {
    if (_text) _text->GetTransform()->SetPosition({0, position.y + CAPTION_LIFT, HINT_Z});
    if (_finger) _finger->GetTransform()->SetPosition({position.x, position.y, HINT_Z});
    if (_finger) _finger->SetActive(true);
    if (_text) _text->SetActive(true);
    if (_skinsUnlockedLabel) _skinsUnlockedLabel->SetActive(withLabel);
    StopAllRoutines();
    StartRoutine(Disable(SHOW_DURATION));
}

void NewColorSkin::Hide() {
    if (_finger) _finger->SetActive(false);
    if (_text) _text->SetActive(false);
    if (_skinsUnlockedLabel) _skinsUnlockedLabel->SetActive(false);
    StopAllRoutines();
}

engine::Routine NewColorSkin::Disable(float delay) {
    co_await engine::Wait(delay);
    Hide();
}

}  // namespace Game::Rewards
