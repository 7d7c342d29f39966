#pragma once
// The level select: one button per level in level order, built once; levels reached
// since then, and photos of pictures finished since then, reach the buttons through
// UpdateButtons() just before the screen shows. Exit returns to the screen of the
// current state.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/menus/LevelButton.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Menus {

class LevelSelectPopup : public Game::UI::ViewControllerBase {
public:
    using SpritePtr = std::shared_ptr<engine::render::Sprite>;

    bool IsVisible = false;

    // Scene references. Button i uses frame and play icon i mod their count.
    std::vector<SpritePtr> _buttonUnlockSpritesFrames;
    std::vector<SpritePtr> _buttonStartSprites;
    std::vector<LevelButton*> _levelButtons;

    std::vector<int32_t> LevelIndexesToUpdate;
    std::vector<SpritePtr> LevelSpritesToUpdate;

    void SetupButtons();
    void UpdateButtons();
    void AddLevelToUpdate(int32_t index, SpritePtr sprite);
    void HandleExitButton();

    bool ButtonsSetUp() const { return _setUp; }

protected:
    void Awake() override { SetupButtons(); }
    void OnEnable() override { IsVisible = true; }
    void OnDisable() override { IsVisible = false; }

private:
    SpritePtr Frame(size_t i) const;
    SpritePtr PlayIcon(size_t i) const;
    bool _setUp = false;
};

}  // namespace Game::Menus
