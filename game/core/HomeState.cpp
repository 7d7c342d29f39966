/*
 * Runs the title screen and hands a chosen level to play. The cross-promotion box follows the
 * screen: shown on entering, hidden on leaving and while the settings popup is up. Play stores the
 * level in GameData first and then switches state, because GameplayState reads it in Enter.
 */
#include "game/core/HomeState.h"

#include "engine/core/Log.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Core {

void HomeState::Enter(IGameState*) {
    GameEngine* engine = GameEngine::Instance();
    if (auto& show = engine->Screens.Show) show("Home");
    engine->ShowCrossPromo();
}

void HomeState::Exit(IGameState*) { GameEngine::Instance()->HideCrossPromo(); }

int32_t HomeState::GetNextLevelIndex() const {
    if (!PrefsManager::Level::Get_FinishedFirstLevel()) return 0;
    int32_t next = PrefsManager::Level::Get_LastFinishedLevelIndex() + 1;
    // Wraps after the last level: with last finished index LEVELS_COUNT - 1, next equals
    // LEVELS_COUNT, one past the valid range, so play starts again at 0.
    if (next == GameEngine::LEVELS_COUNT) return 0;
    return next;
}

void HomeState::HandlePlayButton() {
    if (::Game::Core::GameData* data = GameEngine::GameData()) {
        ::Game::Core::LevelsManager* levels = GameEngine::LevelsManager();
        data->CurrentLevel = levels ? levels->GetPlayableLevel(GetNextLevelIndex()) : nullptr;
    }
    if (Manager()) Manager()->SwitchState("GameplayState");
}

void HomeState::HandleSettingsButton() {
    GameEngine* engine = GameEngine::Instance();
    auto& showSettings = engine->Screens.ShowSettingsPopup;
    // The popup's earlier listeners are replaced by these three.
    bool shown = showSettings && showSettings([this] { Settings_OnBackButton(); }, [this] { Settings_OnHomeButton(); },
                                              [this] { Settings_OnLevelsButton(); });
    if (!shown) {
        engine::Log::Error("Couldn't get Settings popup");
        return;
    }
    // Hidden once the popup is known to be up; a failed popup leaves the box on the screen.
    engine->HideCrossPromo();
}

void HomeState::Settings_OnBackButton() {
    GameEngine* engine = GameEngine::Instance();
    if (auto& hide = engine->Screens.HidePopups) hide();
    engine->ShowCrossPromo();
}

void HomeState::Settings_OnHomeButton() { Settings_OnBackButton(); }

// Unlike the back button, this leaves the cross-promotion box hidden, as opening the settings left
// it.
void HomeState::Settings_OnLevelsButton() {
    GameEngine* engine = GameEngine::Instance();
    if (auto& hide = engine->Screens.HidePopups) hide();
    if (auto& show = engine->Screens.Show) show("LevelSelect");
}

}  // namespace Game::Core
