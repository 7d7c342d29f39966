/*
 * On start, installs a callback on the snapshot camera that forwards each sprite and its index to
 * the level select popup.
 */
#include "game/scene/menus/MenusLinks.h"

#include "game/core/GameEngine.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"

namespace Game::Scene {

void MenusLinks::Start() {
    auto* camera = Game::Core::GameEngine::SnapShotCamera();
    // A callback already set is kept, so the first link wins.
    if (!camera || camera->_addLevelToUpdate) return;
    // Copied to a local so the lambda doesn't capture `this`.
    engine::Ref<Game::Menus::LevelSelectPopup> levelSelect = _levelSelect;
    camera->_addLevelToUpdate = [levelSelect](int32_t index, std::shared_ptr<engine::render::Sprite> sprite) {
        // Looked up on every call; a null popup drops the sprite.
        if (auto* popup = levelSelect.Get()) popup->AddLevelToUpdate(index, std::move(sprite));
    };
}

}  // namespace Game::Scene
