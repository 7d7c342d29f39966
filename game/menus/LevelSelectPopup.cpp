/*
 * Fills the level select's buttons and keeps them up to date with progress. SetupButtons dresses
 * all of them from the saved progress; afterwards AddLevelToUpdate queues photographed levels and
 * UpdateButtons applies the queue and empties it. The queue is two parallel lists, indexes and
 * sprites, so an entry has the same position in both.
 */
#include "game/menus/LevelSelectPopup.h"

#include <algorithm>
#include <filesystem>

#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/GameplayState.h"
#include "game/core/HomeState.h"
#include "game/core/LevelsManager.h"
#include "game/core/SuccessState.h"
#include "game/persistence/PrefsManager.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

// Frames repeat along the buttons: with 4 frames, button 5 gets frame 1. Null when there are none.
LevelSelectPopup::SpritePtr LevelSelectPopup::Frame(size_t i) const {
    return _buttonUnlockSpritesFrames.empty() ? nullptr
                                              : _buttonUnlockSpritesFrames[i % _buttonUnlockSpritesFrames.size()];
}

LevelSelectPopup::SpritePtr LevelSelectPopup::PlayIcon(size_t i) const {
    // The play icons run parallel to the frames.
    size_t frames = _buttonUnlockSpritesFrames.empty() ? _buttonStartSprites.size() : _buttonUnlockSpritesFrames.size();
    // Checked before the modulo below, which can't divide by zero.
    if (_buttonStartSprites.empty() || frames == 0) return nullptr;
    // Wraps by the frame count first, so that a frame keeps its icon on each repeat. With 4 frames
    // and 3 icons, button 7 has frame 3 and icon 3 % 3 = 0.
    return _buttonStartSprites[(i % frames) % _buttonStartSprites.size()];
}

void LevelSelectPopup::SetupButtons() {
    _setUp = true;
    const int32_t reached = PrefsManager::Level::Get_MaxReachedLevelIndex();
    Game::Core::LevelsManager* levels = Game::Core::GameEngine::LevelsManager();
    // At least 1, so the modulo below is defined without frames; the buttons then get frame index
    // 0.
    const size_t frames = std::max<size_t>(1, _buttonUnlockSpritesFrames.size());
    for (size_t i = 0; i < _levelButtons.size(); ++i) {
        LevelButton* button = _levelButtons[i];
        if (!button) continue;
        const auto index = static_cast<int32_t>(i);
        button->Prepare(index, static_cast<int32_t>(i % frames));
        // With reached at 3, buttons 0 to 2 are unlocked and those from 3 on are locked.
        if (index < reached)
            button->Unlock(Frame(i), PlayIcon(i), levels ? levels->GetLevelMiniature(index) : nullptr);
        else
            button->Lock(Frame(i), PlayIcon(i));
    }
}

// Touches just the reached buttons that are still locked or have a new photo; the others keep
// their look.
void LevelSelectPopup::UpdateButtons() {
    const int32_t reached = PrefsManager::Level::Get_MaxReachedLevelIndex();
    Game::Core::LevelsManager* levels = Game::Core::GameEngine::LevelsManager();
    for (int32_t i = 0; i < reached && i < static_cast<int32_t>(_levelButtons.size()); ++i) {
        LevelButton* button = _levelButtons[static_cast<size_t>(i)];
        if (!button) continue;
        auto it = std::find(LevelIndexesToUpdate.begin(), LevelIndexesToUpdate.end(), i);
        const bool photographed = it != LevelIndexesToUpdate.end();
        if (!button->Locked && !photographed) continue;
        if (photographed) {
            SpritePtr content = levels ? levels->GetLevelMiniature(i) : nullptr;
            // The miniature is preferred, and the queued sprite is used only when there is none.
            if (!content) {
                auto at = static_cast<size_t>(it - LevelIndexesToUpdate.begin());
                if (at < LevelSpritesToUpdate.size()) content = LevelSpritesToUpdate[at];
            }
            button->UnlockWithContent(content);
        } else {
            button->UnlockWithPlayButton();
        }
    }
    // Emptied together to keep the positions matched. This also drops entries that the loop passed
    // over, such as a level not yet reached.
    LevelIndexesToUpdate.clear();
    LevelSpritesToUpdate.clear();
}

void LevelSelectPopup::AddLevelToUpdate(int32_t index, SpritePtr sprite) {
    // The photograph is only a stand-in for a snapshot file that can't be read back: with
    // the file on disk the button reads it when the select opens, and nothing is held
    // for each level played until then. A stand-in is kept as a miniature.
    std::error_code ec;
    // With the error code this call doesn't throw; a failed check counts as no file, and the
    // sprite is kept.
    if (std::filesystem::is_regular_file(Game::Core::LevelsManager::SnapshotFilePath(index), ec)) sprite = nullptr;
    if (sprite && sprite->GetTexture()) sprite = Game::Core::LevelsManager::MakeMiniature(*sprite->GetTexture());
    // A level played again replaces its entry.
    auto it = std::find(LevelIndexesToUpdate.begin(), LevelIndexesToUpdate.end(), index);
    if (it != LevelIndexesToUpdate.end()) {
        const auto at = static_cast<size_t>(it - LevelIndexesToUpdate.begin());
        if (at < LevelSpritesToUpdate.size()) LevelSpritesToUpdate[at] = std::move(sprite);
        return;
    }
    LevelIndexesToUpdate.push_back(index);
    // Pushed even when null, or later sprites would slip to the wrong index.
    LevelSpritesToUpdate.push_back(std::move(sprite));
}

// The screen to return to follows from the game state beneath the popup. In no state, or in one
// not listed here, nothing is shown.
void LevelSelectPopup::HandleExitButton() {
    auto* ui = Game::UI::UIController::Current();
    auto* states = Game::Core::GameStatesManager::Instance();
    if (!ui || !states) return;
    Game::Core::IGameState* state = states->CurrentState();
    if (dynamic_cast<Game::Core::SuccessState*>(state)) {
        ui->Show("Success");
    } else if (dynamic_cast<Game::Core::HomeState*>(state)) {
        ui->Show("Home");
    } else if (dynamic_cast<Game::Core::GameplayState*>(state)) {
        ui->Show("Gameplay");
        // The extra colours have a canvas of their own, which is brought back only if at least one
        // pattern is unlocked.
        if (PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount() > 0)
            if (auto* extra = ui->ExtraColorCanvas()) extra->Show("ExtraColors");
    }
}

}  // namespace Game::Menus
