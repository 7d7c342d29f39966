#pragma once
// Photographs a finished stencil with two cameras (its front, and what shows on its
// turned-over back) and lays the peel effect made from the photographs over the canvas.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace Game::Gameplay::Background {
class BackgroundCanvas;
class GameCamera2D;
}  // namespace Game::Gameplay::Background

namespace Game::Gameplay::Peel {

class CurlEffectController;

class RemoveCompletedTemplateManager : public engine::Behaviour {
public:
    engine::Ref<Peel::CurlEffectController> CurlEffectController;

    engine::Ref<engine::render::Camera> _frontCamera;
    engine::Ref<engine::render::Camera> _backCamera;
    engine::ObjectTemplate _curlEffectController;
    // Unset: the scene's canvas and GameEngine's camera.
    engine::Ref<Background::BackgroundCanvas> _canvas;
    engine::Ref<Background::GameCamera2D> _gameCamera;
    // The screens' BlockUIInput(seconds) and the peel hint switch; unset does nothing
    // (the hint falls back to GameEngine's tutorial controller).
    std::function<void(float seconds)> _blockUIInput;
    std::function<void(bool active)> _setPeelTutorialActive;
    // The paper of the sheet's back, laid under the back photograph in the sheet's own
    // shape so the turned-over part reads as paper. Transparent: the photograph alone.
    engine::Color _backPaperColor{0, 0, 0, 0};

    engine::Routine TakeCompletedTemplate(engine::Vector2 cameraPosition, float cameraSize, int resWidth,
                                          int resHeight);
    void CreateCurlEffect();
    void Clear();
    // What a caller waiting for the peel asks: the live effect has completed, or it is
    // gone (an automatic peel destroys its effect in the frame it completes).
    bool IsPeelingCompleted() const;

    const std::shared_ptr<engine::render::Sprite>& FrontSprite() const { return _frontSprite; }
    const std::shared_ptr<engine::render::Sprite>& BackSprite() const { return _backSprite; }

    Background::BackgroundCanvas* Canvas() const;
    Background::GameCamera2D* Camera() const;
    void BlockUIInput(float seconds) const;
    void SetPeelTutorialActive(bool active) const;

protected:
    void Awake() override;

private:
    std::shared_ptr<engine::render::Texture2D> _screenShot;
    std::shared_ptr<engine::render::Texture2D> _screenShotPart;
    std::shared_ptr<engine::render::Sprite> _frontSprite;
    std::shared_ptr<engine::render::Sprite> _backSprite;
};

}  // namespace Game::Gameplay::Peel
