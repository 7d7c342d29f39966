#pragma once
// The contract of the visual, logic and stencil parts of a picture, and the part of it
// they share: each part has one child object per stage (child i is stage i) and moves
// through them with the picture's stages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/picture/PictureStage.h"

namespace Game::Gameplay::Picture {

class PictureController;

class IPicturePart {
public:
    virtual ~IPicturePart() = default;
    virtual PictureController* Controller() const = 0;
    virtual void SetController(PictureController* controller) = 0;
    virtual int32_t CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int32_t index) = 0;
    virtual std::vector<engine::Ref<engine::GameObject>>& StagesGO() = 0;
    virtual engine::GameObject* Setup(PictureController* pictureController) = 0;
    virtual void Create(const std::vector<PictureStage>& stages,
                        const std::shared_ptr<engine::render::Sprite>& canvas) = 0;
    virtual void SetActiveAll(bool value) = 0;
    virtual bool CanActiveNext() const = 0;
    virtual engine::GameObject* ActiveNext() = 0;
};

// "Stage_0{0}" formatted with the stage index: Stage_03, Stage_012.
std::string StageName(int index);

// What the three parts share.
class PicturePart : public engine::Behaviour, public IPicturePart {
public:
    PictureController* Controller() const override { return _controller.Get(); }
    void SetController(PictureController* controller) override;
    int32_t CurrentIndex() const override { return _currentIndex; }
    void SetCurrentIndex(int32_t index) override { _currentIndex = index; }
    std::vector<engine::Ref<engine::GameObject>>& StagesGO() override { return _stagesGO; }
    engine::GameObject* Setup(PictureController* pictureController) override;
    void SetActiveAll(bool value) override;
    bool CanActiveNext() const override;

protected:
    // A new stage object under this part at local zero.
    engine::GameObject* NewStageObject(int index);
    engine::Ref<PictureController> _controller;
    int32_t _currentIndex = -1;
    std::vector<engine::Ref<engine::GameObject>> _stagesGO;
};

}  // namespace Game::Gameplay::Picture
