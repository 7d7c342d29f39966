#pragma once
// The frame part: the row of small numbered stencils waiting beside the canvas. At the
// start of each stage the next one flies onto the canvas, grows to full size and becomes
// the stage's stencil.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/picture/PictureStage.h"

namespace Game::Gameplay::Picture {

class PictureController;
class Picture_Frame_Stage;

class Picture_Frame : public engine::Behaviour {
public:
    static constexpr int MINI_LAYER = 11;

    engine::Ref<PictureController> Controller;
    int32_t CurrentIndex = -1;
    // The number label: a small object with a text element.
    engine::ObjectTemplate _textCanvasTemplate;

    void Create(const std::vector<PictureStage>& stages, const std::shared_ptr<engine::render::Sprite>& canvasSprite,
                const std::shared_ptr<engine::render::Sprite>& frameSprite);
    void Setup(PictureController* pictureController);
    void Show();
    void PinFirstToEasel(std::function<void()> onComplete);
    engine::Routine AnimShow(float delay);
    engine::Routine AnimPinFirstToEasel(std::function<void()> onComplete);

    const std::vector<engine::Ref<Picture_Frame_Stage>>& FrameStages() const { return _frameStages; }
    size_t QueueLength() const { return _frameStagesQueue.size(); }

private:
    std::vector<engine::Ref<Picture_Frame_Stage>> _frameStages;
    std::deque<engine::Ref<Picture_Frame_Stage>> _frameStagesQueue;
};

}  // namespace Game::Gameplay::Picture
