/*
 * Sets up the strip of pattern buttons for one colour and keeps at most one of them picked.
 * Prepare gives each button its thumbnail, its handlers and a state taken from the saved unlocks.
 * A press then comes back through those handlers, which clear the old pick before telling the
 * caller. The remaining methods switch the buttons off and on as a group and point the finger at a
 * newly won pattern.
 */
#include "game/rewards/strip/ExtraColorPopup.h"

#include "game/core/GameEngine.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/extracolor/ExtraColorManager.h"

namespace Game::Rewards {

using EC = PrefsManager::ExtraColor;

void ExtraColorPopup::Prepare(ExtraColorType type, const std::function<void(int)>& onClickExtraColorButton,
                              const std::function<void()>& onUnchooseExtraColorButton) {
    Type = type;
    // A manager set on the popup takes precedence over the game's own.
    ExtraColorManager* manager = _extraColorManager ? _extraColorManager : Game::Core::GameEngine::ExtraColorManager();
    std::vector<std::shared_ptr<engine::render::Sprite>> thumbnails;
    if (manager) thumbnails = manager->GetMiniPatterns(type);
    Game::Core::GameData* data = Game::Core::GameEngine::GameData();

    for (int i = 0; i < BUTTONS_COUNT; ++i) {
        ExtraColorButton* button = Button(i);
        if (!button) continue;
        button->Manager = this;
        button->Index = i;
        // The list is empty when the colour's asset did not load; the button then gets a null
        // sprite but still works.
        button->SetPattern(static_cast<size_t>(i) < thumbnails.size() ? thumbnails[static_cast<size_t>(i)] : nullptr);
        // Prepare can run again for another colour. Without this the old handlers would stay and
        // one press would report to several callers.
        button->ClearAction();
        button->OnChooseExtraColor.Add([this] { UnchooseAllButtons(); });
        // Added after the unchoose handler, so the old pick is cleared before the caller hears of
        // the new one. The callback is copied into the lambda because the press comes long after
        // Prepare has returned.
        button->OnChooseExtraColor.Add([onClickExtraColorButton, i] {
            if (onClickExtraColorButton) onClickExtraColorButton(i);
        });
        button->OnUnchooseExtraColor.Add([this] { UnchooseAllButtons(); });
        button->OnUnchooseExtraColor.Add([onUnchooseExtraColorButton] {
            if (onUnchooseExtraColorButton) onUnchooseExtraColorButton();
        });

        if (EC::Get_ExtraColorPatternStatus(type, i) == ExtraColorPatternStatus::Unlocked) {
            button->Unlock();
            continue;
        }
        // The last button is the one unlocked by its own advert; the others stay locked until a
        // reward grants their pattern.
        if (i == BUTTONS_COUNT - 1) {
            // Already unlocked by an advert on this stage: left as it is.
            if (data && data->UnlockedExtraColorOnStage) break;
            button->SetToWatchAD();
            continue;
        }
        button->Lock();
    }
}

void ExtraColorPopup::UnchooseAllButtons() {
    if (_newColorSkin) _newColorSkin->Hide();
    // Only a picked button is touched; locked ones and the advert offer keep their state.
    for (auto& button : _extraColorButtons)
        if (button && button->ButtonState == ExtraColorButton::State::Choosed) button->Unlock();
}

void ExtraColorPopup::LockAllButtons() {
    // Changes whether the buttons react but not their ButtonState, which UnlockAvailableButtons
    // needs to tell which ones to switch back on.
    for (auto& button : _extraColorButtons)
        if (button) button->SetInteractable(false);
}

void ExtraColorPopup::UnlockAvailableButtons() {
    for (auto& button : _extraColorButtons)
        if (button && button->ButtonState != ExtraColorButton::State::Locked) button->SetInteractable(true);
}

void ExtraColorPopup::ShowFingerOnButton() {
    Game::Core::GameData* data = Game::Core::GameEngine::GameData();
    if (!data) return;
    // A reference into the game data, so clearing the colour at the end takes effect there.
    Game::Core::LastUnlockedPattern& last = data->LastUnlockedPattern;
    if (EC::Get_ExtraColorPatternsUnlockedCount() == 0 || last.ColorType == ExtraColorType::Null ||
        EC::Get_NewExtraColorFingerShowedCount() > HINT_SHOWS_MAX)
        return;
    // Returns without clearing the record, so the hint stays pending until a stage uses the won
    // colour.
    if (data->CurrentStageExtraColorType != last.ColorType) return;
    // Read before the increment below, so that Show gets true the first time and false afterwards.
    const int n = EC::Get_NewExtraColorFingerShowedCount();
    ExtraColorButton* button = Button(last.Index);
    if (_newColorSkin && button) _newColorSkin->Show(button->GetTransform()->Position(), n == 0);
    EC::Increment_NewExtraColorFingerShowedCount();
    // Marks the won pattern as dealt with, so one unlock leads to one hint.
    last.ColorType = ExtraColorType::Null;
}

}  // namespace Game::Rewards
