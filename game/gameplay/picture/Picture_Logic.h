#pragma once
// The logic part: each stage's shape in pure green on render layer 8, where the coverage
// measurement counts it. Exactly one logic shape is active at a time.
#include "game/gameplay/picture/IPicturePart.h"

namespace Game::Gameplay::Picture {

class Picture_Logic : public PicturePart {
public:
    static constexpr int LOGIC_LAYER = 8;
    void Create(const std::vector<PictureStage>& stages,
                const std::shared_ptr<engine::render::Sprite>& canvas) override;
    engine::GameObject* ActiveNext() override;
};

}  // namespace Game::Gameplay::Picture
