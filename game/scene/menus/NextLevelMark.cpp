/*
 * Switches the "NextMark" child of each level button on for the button whose Index equals the home
 * state's next level, and off for the others.
 */
#include "game/scene/menus/NextLevelMark.h"

#include "engine/core/GameObject.h"
#include "game/core/GameStatesManager.h"
#include "game/core/HomeState.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelSelectPopup.h"

namespace Game::Scene {

void MarkNextLevel(Game::Menus::LevelSelectPopup& view) {
    auto* states = Core::GameStatesManager::Instance();
    auto* home = states ? states->GetGameState<Core::HomeState>() : nullptr;
    // Without a states manager or a home state this is -1, so a button with any other Index has
    // its mark hidden.
    const int next = home ? home->GetNextLevelIndex() : -1;
    for (Game::Menus::LevelButton* button : view._levelButtons) {
        if (!button) continue;
        for (engine::Transform* child : button->GetTransform()->Children())
            if (child->GetGameObject()->name == "NextMark") child->GetGameObject()->SetActive(button->Index == next);
    }
}

}  // namespace Game::Scene
