#pragma once
// The root of a level's picture: its ordered stages and its five parts (visual, logic,
// stencil, frame, finish background) plus the sound player. It offers the stage
// progression to the gameplay state and never decides by itself when a stage ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/picture/PictureStage.h"

namespace Game::Gameplay::Picture {

class Picture_Visual;
class Picture_Logic;
class Picture_Template;
class Picture_Frame;
class Picture_CompleteBackground;
class Picture_Audio;

class PictureController : public engine::Behaviour {
public:
    using PictureStage = Game::Gameplay::Picture::PictureStage;
    static constexpr float STARS_LIFETIME = 3.0f;

    std::vector<PictureStage> _stages;
    engine::Ref<Picture_Visual> _picture_Visual;
    engine::Ref<Picture_Logic> _picture_Logic;
    engine::Ref<Picture_Template> _picture_Template;
    engine::Ref<Picture_Frame> _picture_Frame;
    engine::Ref<Picture_CompleteBackground> _picture_CompleteBackground;
    engine::Ref<Picture_Audio> _picture_Audio;
    std::shared_ptr<engine::render::Sprite> _canvasSprite;
    std::shared_ptr<engine::render::Sprite> _frameSprite;
    std::shared_ptr<engine::render::Sprite> _backgroundSprite;
    engine::Color _backgroundColor{1, 1, 1, 1};
    engine::ObjectTemplate _starsParticle;

    int32_t CurrentStageIndex = 0;
    engine::Ref<engine::GameObject> CurrentPictureVisual;
    engine::Ref<engine::GameObject> CurrentPictureLogic;
    engine::Ref<engine::GameObject> CurrentPictureTemplate;

    const std::vector<PictureStage>& Stages() const { return _stages; }
    Picture_Audio* GetPicture_Audio() const { return _picture_Audio.Get(); }
    // A picture without stages (broken content) answers white.
    engine::Color CurrentStageColor() const {
        return HasStage() ? _stages[size_t(CurrentStageIndex)].Color : engine::Color::White();
    }
    ::ExtraColorType CurrentStageExtraColorType() const {
        return HasStage() ? _stages[size_t(CurrentStageIndex)].ExtraColorType : ::ExtraColorType::White;
    }

    bool HasStage() const { return CurrentStageIndex >= 0 && CurrentStageIndex < int32_t(_stages.size()); }

    engine::GameObject* InitializePicture();
    void Setup();
    bool CanGoNextTemplate() const;
    void EnableFinishedTemplate();
    void FadePictureVisual();
    engine::GameObject* GoNextTemplate();
    void CompletePicture(std::function<void()> onComplete);
    void TransformStageToExtra(int patternIndex);
    void TransformStageToDefult();
    void CreatePicture();
};

}  // namespace Game::Gameplay::Picture
