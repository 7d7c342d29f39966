#pragma once
// The stencil part: for every stage a canvas-sized sheet with a hole of the stage's
// shape, built from layers that different cameras see (main view 10, overlay 11, peel
// photograph overlay 13), the mask that limits paint to the shape (12) and, in
// extra-colour mode, the stage's pattern (9) that the blobs' masks reveal.
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/picture/IPicturePart.h"

namespace Game::Gameplay::Picture {

class Picture_Template : public PicturePart {
public:
    static constexpr int PATTERN_LAYER = 9;
    static constexpr int SHEET_LAYER = 10;
    static constexpr int OVERLAY_LAYER = 11;
    static constexpr int PAINT_MASK_LAYER = 12;
    static constexpr int SCREENSHOT_OVERLAY_LAYER = 13;
    static constexpr float OVERLAY_ALPHA = 100.0f / 255.0f;

    engine::Ref<engine::render::SpriteRenderer> _extraColorSpriteRenderer;

    void Create(const std::vector<PictureStage>& stages,
                const std::shared_ptr<engine::render::Sprite>& canvas) override;
    engine::GameObject* ActiveNext() override;

    void CreateOutTemplate(engine::Transform* parent, const std::shared_ptr<engine::render::Sprite>& canvas,
                           const std::shared_ptr<engine::render::Sprite>& shape, int stageIndex);
    void CreateOverlayTemplate(engine::Transform* parent, const std::shared_ptr<engine::render::Sprite>& canvas,
                               const std::shared_ptr<engine::render::Sprite>& shape);
    void CreateOverlayForScreenShootTemplate(engine::Transform* parent,
                                             const std::shared_ptr<engine::render::Sprite>& canvas,
                                             const std::shared_ptr<engine::render::Sprite>& shape);
    void CreateDebondMask(engine::Transform* parent, const std::shared_ptr<engine::render::Sprite>& shape);

    void TransformToExtraColor(const std::shared_ptr<engine::render::Sprite>& extraColorPattern);
    void SwitchExtraColor(const std::shared_ptr<engine::render::Sprite>& extraColorPattern);
    void TransformToDefault();
};

}  // namespace Game::Gameplay::Picture
