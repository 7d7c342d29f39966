#pragma once
// The visual part: every stage's shape in its real colour on the "Picture" sorting
// layer. A visual stage stays invisible until its stage is painted, then fades in and
// stays; at the picture's end the whole picture wobbles.
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/picture/IPicturePart.h"

namespace Game::Gameplay::Picture {

class Picture_Visual : public PicturePart {
public:
    // Index = stage; none where a stage's renderer is not on the "Picture" layer.
    const std::vector<engine::Ref<engine::render::SpriteRenderer>>& StageSpriteRenderers() const {
        return _spriteRenderers;
    }
    engine::Ref<engine::render::SpriteRenderer> _extraColorSpriteRenderer;

    void Create(const std::vector<PictureStage>& stages,
                const std::shared_ptr<engine::render::Sprite>& canvas) override;
    engine::GameObject* ActiveNext() override;
    void CompleteAnim();
    void TransformToExtraColor(const std::shared_ptr<engine::render::Sprite>& extraColorPattern);
    void SwitchExtraColor(const std::shared_ptr<engine::render::Sprite>& extraColorPattern);
    void TransformToDefault();

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::render::SpriteRenderer>> _spriteRenderers;
};

}  // namespace Game::Gameplay::Picture
