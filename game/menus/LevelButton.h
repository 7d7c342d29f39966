#pragma once
// One level of the level select: its number, a frame, a padlock while locked, and once
// reached either a play icon or the photo of the finished picture. Pressing it plays
// that level.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Menus {

class LevelButton : public engine::Behaviour {
public:
    using SpritePtr = std::shared_ptr<engine::render::Sprite>;

    int32_t Index = 0;
    int32_t FrameIndex = 0;
    bool Locked = true;

    // Scene references.
    engine::Ref<engine::ui::Button> _btn;
    engine::Ref<engine::ui::Text> _numberText;
    engine::Ref<engine::GameObject> _padlock;
    engine::Ref<engine::ui::Image> _frameImage;
    engine::Ref<engine::ui::Image> _content;
    engine::Ref<engine::ui::Image> _playImage;

    void Prepare(int32_t index, int32_t frameIndex);
    void Lock(const SpritePtr& lockSprite, const SpritePtr& playSprite);
    void Unlock(const SpritePtr& unlockSprite, const SpritePtr& playSprite, const SpritePtr& contentSprite);
    // Without a photo only the lock is lifted.
    void UnlockWithContent(const SpritePtr& contentSprite);
    void UnlockWithPlayButton();
    void HandleButton();

    bool PadlockShown() const;
    bool ContentShown() const;
    bool PlayIconShown() const;

private:
    void SetUnlocked();
    void ShowContent(const SpritePtr& contentSprite);
    static void SetShown(engine::ui::Image* image, bool shown);
    static bool IsShown(const engine::ui::Image* image);
};

}  // namespace Game::Menus
