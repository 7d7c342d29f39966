/*
 * Photographs the canvas with a camera of its own and passes the picture to the share callback or
 * the platform's share sheet. Awake switches that camera off, and SnapTexture switches it on just
 * for the capture. The capture and the sharing are a frame apart, joined by the stored copy.
 */
#include "game/gameplay/snapshot/SnapForShare.h"

#include "engine/core/Log.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/snapshot/CameraCapture.h"
#include "game/platform/ShareSheet.h"

namespace Game::Gameplay::Snapshot {

void SnapForShare::Awake() {
    _cameraComponent.Reset(GetComponent<engine::render::Camera>());
    if (engine::render::Camera* cam = _cameraComponent.Get()) cam->SetEnabled(false);
}

void SnapForShare::Clear() {
    _screenShot.reset();
    _screenShotPart.reset();
}

engine::Routine SnapForShare::SnapTexture() {
    // The previous picture goes first, so a failed capture can't share an old one.
    Clear();
    FinishedSnap = false;
    engine::render::Camera* cam = _cameraComponent.Get();
    Background::BackgroundCanvas* canvas = _canvas ? _canvas.Get() : Background::BackgroundCanvas::Main();
    if (cam && canvas) {
        cam->SetEnabled(true);
        cam->orthographic = true;
        cam->SetOrthographicSize(ORTHOGRAPHIC_SIZE);
        engine::Vector3 c = canvas->CanvasCenterPosition();
        cam->GetTransform()->SetPosition({c.x, c.y, -10.0f});
        _screenShot = CaptureCamera(*cam, canvas->ObjectWidth_Pixel, canvas->ObjectHeight_Pixel);
        // GetPicture and the sharing use this copy, not the captured texture.
        if (_screenShot) _screenShotPart = engine::render::Texture2D::CopyOf(*_screenShot);
        cam->SetEnabled(false);
    }

    co_await engine::NextFrame();

    // Also true when Clear ran during the wait; FinishedSnap then stays false.
    if (!_screenShotPart) {
        engine::Log::Info("Picture for share is null!");
        co_return;
    }
    if (_share) {
        _share(_screenShotPart);
    } else {
        ShareSheet::ShareImage(_screenShotPart->EncodeToPNG(), "Picture.png");
    }
    FinishedSnap = true;
}

}  // namespace Game::Gameplay::Snapshot
