#include "game/menus/LevelSelectPopup.h"

#include <algorithm>

#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/GameplayState.h"
#include "game/core/HomeState.h"
#include "game/core/LevelsManager.h"
#include "game/core/SuccessState.h"
#include "game/persistence/PrefsManager.h"
#include "game/ui/screens/UIController.h"

namespace Game::Menus {

LevelSelectPopup::SpritePtr LevelSelectPopup::Frame(size_t i) const {
    return _buttonUnlockSpritesFrames.empty() ? nullptr : _buttonUnlockSpritesFrames[i % _buttonUnlockSpritesFrames.size()];
}

LevelSelectPopup::SpritePtr LevelSelectPopup::PlayIcon(size_t i) const {
    // The play icons run parallel to the frames.
    size_t frames = _buttonUnlockSpritesFrames.empty() ? _buttonStartSprites.size() : _buttonUnlockSpritesFrames.size();
    if (_buttonStartSprites.empty() || frames == 0) return nullptr;
    return _buttonStartSprites[(i % frames) % _buttonStartSprites.size()];
}

void LevelSelectPopup::SetupButtons() {
    _setUp = true;
    const int32_t reached = PrefsManager::Level::Get_MaxReachedLevelIndex();
    Game::Core::LevelsManager* levels = Game::Core::GameEngine::LevelsManager();
    const size_t frames = std::max<size_t>(1, _buttonUnlockSpritesFrames.size());
    for (size_t i = 0; i < _levelButtons.size(); ++i) {
        LevelButton* button = _levelButtons[i];
        if (!button) continue;
        const auto index = static_cast<int32_t>(i);
        button->Prepare(index, static_cast<int32_t>(i % frames));
        if (index < reached)
            button->Unlock(Frame(i), PlayIcon(i), levels ? levels->GetLevelMiniature(index) : nullptr);
        else
            button->Lock(Frame(i), PlayIcon(i));
    }
}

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
            if (!content) {
                auto at = static_cast<size_t>(it - LevelIndexesToUpdate.begin());
                if (at < LevelSpritesToUpdate.size()) content = LevelSpritesToUpdate[at];
            }
            button->UnlockWithContent(content);
        } else {
            button->UnlockWithPlayButton();
        }
    }
    LevelIndexesToUpdate.clear();
    LevelSpritesToUpdate.clear();
}

void LevelSelectPopup::AddLevelToUpdate(int32_t index, SpritePtr sprite) {
    // Kept only in case the file can't be read back; a miniature is all the button needs.
    if (sprite && sprite->GetTexture()) sprite = Game::Core::LevelsManager::MakeMiniature(*sprite->GetTexture());
    LevelIndexesToUpdate.push_back(index);
    LevelSpritesToUpdate.push_back(std::move(sprite));
}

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
        if (PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount() > 0)
            if (auto* extra = ui->ExtraColorCanvas()) extra->Show("ExtraColors");
    }
}

}  // namespace Game::Menus
