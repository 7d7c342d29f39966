/*
 * Turns one render of a camera into a share of pixels still showing the object colour. A request
 * puts a temporary target on the camera and enables it; the camera's after-render callback then
 * reads the image, updates the share and switches the camera off again. Setup must be followed by
 * a capture with firstCapture true, since that one fills the pixel list and the count which later
 * captures are divided by.
 */
#include "game/gameplay/paint/PaintSystemEngine.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

namespace Game::Gameplay::Paint {

using namespace engine;
using namespace engine::render;

void PaintSystemEngine::Awake() { Bind(); }

void PaintSystemEngine::OnDestroy() {
    // The callback holds a raw pointer to this object, so it has to be removed before the object
    // goes.
    if (auto* cam = _boundCamera.Get()) cam->AfterRender.Remove(_afterRenderToken);
    if (_pendingTarget) RenderTexture::ReleaseTemporary(_pendingTarget);
    _pendingTarget.reset();
}

void PaintSystemEngine::Bind() {
    Camera* cam = _cameraComponent.Get();
    // Called before every shot, so an unchanged camera must return here; otherwise each request
    // would add another callback.
    if (cam == _boundCamera.Get()) return;
    if (auto* old = _boundCamera.Get()) old->AfterRender.Remove(_afterRenderToken);
    _boundCamera.Reset(cam);
    if (!cam) return;
    // The camera draws only when a measurement is pending, never onto the screen.
    if (!cam->TargetTexture()) cam->SetEnabled(false);
    _afterRenderToken = cam->AfterRender.Add([this](Camera& c) { OnCameraRendered(c); });
}

void PaintSystemEngine::Setup() {
    VisiblePercentPicture = 1.0f;
    _firstSearching_PicturePixelsCount = 0;
}

void PaintSystemEngine::Capture(bool firstCapture) {
    // A later capture leaves this true while it is pending; only a first capture makes callers
    // wait.
    _firstCaptureFinished = !firstCapture;
    _firstCapture = firstCapture;
    TakeScreenShot(X, Y);
}

void PaintSystemEngine::TakeScreenShot(int32_t width, int32_t height) {
    Bind();
    Camera* cam = _cameraComponent.Get();
    _objectPixelWidth = width;
    _objectPixelHeight = height;
    // A request still pending gives its target back: only the latest one is read.
    if (_pendingTarget) RenderTexture::ReleaseTemporary(_pendingTarget);
    _pendingTarget = RenderTexture::GetTemporary(width, height, DEPTH_BITS);
    if (cam) {
        cam->SetTargetTexture(_pendingTarget);
        cam->SetEnabled(true);
    } else {
        // Nothing will ever be read back: say so rather than leave the stage unmeasured quietly.
        Log::Error("The coverage measurement has no measuring camera.", this);
    }
    _takeScreenShot = true;
}

bool PaintSystemEngine::IsPixelColorPicture(const Color& c) const {
    // With 8-bit channels the tolerance lets through a difference of 2 (2/255 = 0.0078) but not 3
    // (0.0118). Alpha is not compared.
    return std::fabs(c.r - OBJECT_COLOR.r) < 0.01f && std::fabs(c.g - OBJECT_COLOR.g) < 0.01f &&
           std::fabs(c.b - OBJECT_COLOR.b) < 0.01f;
}

std::vector<Vector2Int> PaintSystemEngine::GetMatrixPoints(const Texture2D& texture) const {
    std::vector<Vector2Int> points;
    for (int x = 0; x < texture.Width(); ++x)
        for (int y = 0; y < texture.Height(); ++y)
            if (IsPixelColorPicture(texture.GetPixel(x, y))) points.emplace_back(x, y);
    return points;
}

int32_t PaintSystemEngine::GetRemainingPixelsCountInTexture(std::vector<Vector2Int>& matrix,
                                                            const Texture2D& texture) const {
    // Shrinks the caller's list in place, so a dropped pixel is not tested again even if it turns
    // green later. The texture must cover the recorded coordinates.
    std::erase_if(matrix, [&](const Vector2Int& p) { return !IsPixelColorPicture(texture.GetPixel(p.x, p.y)); });
    return int32_t(matrix.size());
}

void PaintSystemEngine::OnCameraRendered(Camera& camera) {
    if (!_takeScreenShot) return;
    if (&camera != _cameraComponent.Get()) return;
    _takeScreenShot = false;

    Texture2D image(_objectPixelWidth, _objectPixelHeight, TextureFormat::RGB8);
    image.filterMode = FilterMode::Point;
    image.ReadPixels({0, 0, _objectPixelWidth, _objectPixelHeight}, 0, 0);
    int32_t count;
    if (_firstCapture) {
        _matrix = GetMatrixPoints(image);
        _firstSearching_PicturePixelsCount = int32_t(_matrix.size());
        count = _firstSearching_PicturePixelsCount;
    } else {
        count = GetRemainingPixelsCountInTexture(_matrix, image);
    }
    // A stage with no matching pixel reads as 0 and avoids dividing by zero.
    if (_firstSearching_PicturePixelsCount == 0) {
        VisiblePercentPicture = 0.0f;
    } else {
        const float share = float(count) / float(_firstSearching_PicturePixelsCount);
        // Rounded to three decimals: 2 of 3 pixels gives 0.667, while 1 of 2500 (0.0004) gives 0
        // although a pixel remains.
        VisiblePercentPicture = float(std::nearbyint(double(share) * 1000.0) / 1000.0);
    }
    RenderTexture::ReleaseTemporary(_pendingTarget);
    _pendingTarget.reset();
    camera.SetTargetTexture(nullptr);
    camera.SetEnabled(false);
    _firstCaptureFinished = true;
}

}  // namespace Game::Gameplay::Paint
