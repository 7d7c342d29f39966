#pragma once
// Measures how much of the current stage is still unpainted. The measuring camera
// renders the canvas into a 50 x 65 image in which the stage's logic shape is pure green
// wherever no paint covers it. The stage's first measurement records every green pixel
// (the denominator); later ones drop the recorded pixels that are no longer green, so
// within a stage the unpainted share never rises.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/gameplay/paint/CanvasArea.h"

namespace Game::Gameplay::Paint {

class PaintSystemEngine : public engine::Behaviour {
public:
    static constexpr int32_t X = 50;
    static constexpr int32_t Y = 65;
    static constexpr int DEPTH_BITS = 16;
    const engine::Color OBJECT_COLOR{0, 1, 0, 1};

    float VisiblePercentPicture = 1.0f;
    engine::Ref<engine::render::Camera> _cameraComponent;
    // The background's canvas; until it is wired the scene's fixed canvas stands in.
    std::function<CanvasArea()> CanvasProvider;
    CanvasArea DefaultCanvas;

    CanvasArea Canvas() const { return CanvasProvider ? CanvasProvider() : DefaultCanvas; }
    bool FirstCaptureFinished() const { return _firstCaptureFinished; }
    int32_t FirstPixelsCount() const { return _firstSearching_PicturePixelsCount; }
    bool CapturePending() const { return _takeScreenShot; }
    const std::vector<engine::Vector2Int>& Matrix() const { return _matrix; }

    // A new stage: share 1, no denominator.
    void Setup();
    // Requests one measurement, read back after the measuring camera's next render.
    void Capture(bool firstCapture);

    void TakeScreenShot(int32_t width, int32_t height);
    bool IsPixelColorPicture(const engine::Color& pixelColor) const;
    std::vector<engine::Vector2Int> GetMatrixPoints(const engine::render::Texture2D& texture) const;
    int32_t GetRemainingPixelsCountInTexture(std::vector<engine::Vector2Int>& matrix,
                                             const engine::render::Texture2D& texture) const;
    // The read-back; runs after the measuring camera has rendered.
    void OnCameraRendered(engine::render::Camera& camera);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Bind();
    int32_t _objectPixelWidth = 0;
    int32_t _objectPixelHeight = 0;
    bool _firstCapture = false;
    bool _firstCaptureFinished = false;
    int32_t _firstSearching_PicturePixelsCount = 0;
    bool _takeScreenShot = false;
    std::vector<engine::Vector2Int> _matrix;
    std::shared_ptr<engine::render::RenderTexture> _pendingTarget;
    engine::Ref<engine::render::Camera> _boundCamera;
    int _afterRenderToken = 0;
};

}  // namespace Game::Gameplay::Paint
