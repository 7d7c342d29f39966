#pragma once
// Photographs a finished stencil with two cameras (its front, and what shows on its
// turned-over back) and lays the peel effect made from the photographs over the canvas.
// The photographs of a big canvas take several frames' worth of drawing: they are taken
// ahead, a band of rows a frame, in the last part of the stage's end pause, when the
// stencil no longer changes (PhotographAhead); the peel then uses them, and takes at once
// whatever is not done yet.
#include <functional>
#include <memory>
#include <vector>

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

    // About this many pixels of photograph are drawn each frame while photographing ahead
    // (a few milliseconds at a phone's canvas size).
    static constexpr long PIXELS_PER_FRAME = 200000;

    engine::Routine TakeCompletedTemplate(engine::Vector2 cameraPosition, float cameraSize, int resWidth,
                                          int resHeight);
    // Starts photographing, after `delay` seconds, what TakeCompletedTemplate with the same
    // arguments would photograph; cancelled by the next call, by Clear, or by a peel of
    // other arguments.
    void PhotographAhead(engine::Vector2 cameraPosition, float cameraSize, int resWidth, int resHeight, float delay);
    void CancelPhotographsAhead();
    // Called in the peel's frame with the front photograph and the back image made ahead,
    // before they are used (a test photographs the stencil there itself to compare).
    std::function<void(const engine::render::Texture2D& front, const engine::render::Texture2D& backImage)>
        _checkPhotographsTakenAhead;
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
    struct PhotographRequest {
        engine::Vector2 position;
        float size = 0;
        int width = 0, height = 0;
        bool operator==(const PhotographRequest&) const = default;
    };
    // The photographs in the making: the front camera's target until its last band is
    // drawn, then the photograph; the back camera's target, whose pixels then become the
    // back image a few pairs of rows at a time (BackImage.h), then the image.
    struct Photographs {
        PhotographRequest request;
        std::shared_ptr<engine::render::RenderTexture> frontTarget, backTarget;
        std::shared_ptr<engine::render::Texture2D> front, backImage;
        int frontRow = 0, backRow = 0, backImagePair = 0;
    };
    bool CamerasReady(int resWidth, int resHeight) const;
    engine::Routine PhotographAheadRoutine(PhotographRequest request, float delay);
    bool StepPhotographs(Photographs& p, long pixels);

    std::unique_ptr<Photographs> _photographs;
    engine::RoutineHandle _aheadRoutine;
    std::shared_ptr<engine::render::Sprite> _frontSprite;
    std::shared_ptr<engine::render::Sprite> _backSprite;
};

}  // namespace Game::Gameplay::Peel
