/*
 * Puts the hint's finger and caption at a given point, shows them and hides them again through a
 * timed routine. Show() and Hide() both stop running routines, so at most one timer is pending.
 */
#include "game/rewards/strip/NewColorSkin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Game::Rewards {

namespace {
// A UI object keeps the place its anchored position gives it, so it is moved by that.
void PlaceAt(engine::GameObject* go, const engine::Vector3& world) {
    engine::Transform* t = go->GetTransform();
    auto* rect = go->GetComponent<engine::ui::RectTransform>();
    engine::Transform* parent = t->Parent();
    if (!rect || !parent) return t->SetPosition(world);
    // Both points are taken into the parent's space, so the parent's scale and rotation are
    // allowed for, and the difference works with whatever anchors the object has. The depth is
    // dropped on this path.
    const engine::Vector3 delta = parent->InverseTransformPoint(world) - parent->InverseTransformPoint(t->Position());
    rect->SetAnchoredPosition(rect->AnchoredPosition() + engine::Vector2{delta.x, delta.y});
}
}  // namespace

void NewColorSkin::Show(const engine::Vector3& position, bool withLabel) {
    const bool onScreen = PixelsPerUnit > 0.0f;
    // At 50 pixels per unit the lift of 3 becomes 150 pixels.
    const float lift = onScreen ? CAPTION_LIFT * PixelsPerUnit : CAPTION_LIFT;
    if (_text) PlaceAt(_text.Get(), {onScreen ? CentreX : 0.0f, position.y + lift, HINT_Z});
    if (_finger) PlaceAt(_finger.Get(), {position.x, position.y, HINT_Z});
    if (_finger) _finger->SetActive(true);
    if (_text) _text->SetActive(true);
    if (_skinsUnlockedLabel) _skinsUnlockedLabel->SetActive(withLabel);
    // Drops the timer of an earlier Show(). Without this, a second hint 2 s after the first would
    // vanish after 1 s.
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
