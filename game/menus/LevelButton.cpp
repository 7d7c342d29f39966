/*
 * Draws one level button in its locked and unlocked forms and starts its level when pressed.
 * Prepare comes first, then Lock or Unlock sets the whole look. The two UnlockWith methods later
 * lift a lock without touching the frame or the play sprite, so they rely on what Lock has set.
 */
#include "game/menus/LevelButton.h"

#include <string>

#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"

namespace Game::Menus {

// The index counts from 0 and the label from 1: index 4 shows "5". Locked is just the starting
// value here; the padlock and the button follow in Lock or Unlock.
void LevelButton::Prepare(int32_t index, int32_t frameIndex) {
    Locked = true;
    Index = index;
    FrameIndex = frameIndex;
    if (auto* text = _numberText.Get()) text->SetText(std::to_string(index + 1));
}

void LevelButton::SetShown(engine::ui::Image* image, bool shown) {
    if (image) image->GetGameObject()->SetActive(shown);
}

// Looks at the object's own active flag, so an image under a hidden parent can still count as
// shown.
bool LevelButton::IsShown(const engine::ui::Image* image) { return image && image->GetGameObject()->ActiveSelf(); }

bool LevelButton::PadlockShown() const { return _padlock.Get() && _padlock.Get()->ActiveSelf(); }
bool LevelButton::ContentShown() const { return IsShown(_content.Get()); }
bool LevelButton::PlayIconShown() const { return IsShown(_playImage.Get()); }

void LevelButton::Lock(const SpritePtr& lockSprite, const SpritePtr& playSprite) {
    Locked = true;
    if (auto* b = _btn.Get()) b->SetInteractable(false);
    if (auto* frame = _frameImage.Get()) frame->SetSprite(lockSprite);
    // The icon gets its sprite although it is hidden, because UnlockWithPlayButton shows it
    // without setting one.
    if (auto* play = _playImage.Get()) {
        play->SetSprite(playSprite);
        SetShown(play, false);
    }
    if (auto* padlock = _padlock.Get()) padlock->SetActive(true);
    SetShown(_content.Get(), false);
}

void LevelButton::SetUnlocked() {
    Locked = false;
    if (auto* b = _btn.Get()) b->SetInteractable(true);
    if (auto* padlock = _padlock.Get()) padlock->SetActive(false);
}

// Photo and play icon exclude each other, so showing the one hides the other.
void LevelButton::ShowContent(const SpritePtr& contentSprite) {
    if (auto* content = _content.Get()) {
        content->SetSprite(contentSprite);
        content->SetColor(engine::Color::White());
        SetShown(content, true);
    }
    SetShown(_playImage.Get(), false);
}

void LevelButton::Unlock(const SpritePtr& unlockSprite, const SpritePtr& playSprite, const SpritePtr& contentSprite) {
    SetUnlocked();
    if (auto* frame = _frameImage.Get()) frame->SetSprite(unlockSprite);
    if (auto* play = _playImage.Get()) play->SetSprite(playSprite);
    // A null photo means that the level is open but has no picture to show, so the play icon takes
    // its place.
    if (contentSprite) {
        ShowContent(contentSprite);
    } else {
        SetShown(_content.Get(), false);
        SetShown(_playImage.Get(), true);
    }
}

void LevelButton::UnlockWithContent(const SpritePtr& contentSprite) {
    SetUnlocked();
    if (contentSprite) ShowContent(contentSprite);
}

void LevelButton::UnlockWithPlayButton() {
    SetUnlocked();
    SetShown(_playImage.Get(), true);
    SetShown(_content.Get(), false);
}

void LevelButton::HandleButton() {
    using Game::Core::GameEngine;
    // The level is stored before the state switch, so CurrentLevel is already the pressed one when
    // the gameplay state is requested.
    if (Game::Core::GameData* data = GameEngine::GameData())
        if (Game::Core::LevelsManager* levels = GameEngine::LevelsManager())
            data->CurrentLevel = levels->GetPlayableLevel(Index);
    if (auto* states = Game::Core::GameStatesManager::Instance()) states->SwitchState("GameplayState");
}

}  // namespace Game::Menus
