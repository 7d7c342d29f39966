#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/FrameTrace.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/peel/BackImage.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/snapshot/CameraCapture.h"
#include "game/gameplay/tutorial/TutorialController.h"

namespace Game::Gameplay::Peel {

namespace {

// Rows of a band holding about `pixels` pixels of a `width` x `height` image.
int BandRows(long pixels, int width, int height) {
    return int(std::clamp(pixels / std::max(1, width), 1L, long(std::max(1, height))));
}

}  // namespace

void RemoveCompletedTemplateManager::Awake() {
    if (_frontCamera) _frontCamera->SetEnabled(false);
    if (_backCamera) _backCamera->SetEnabled(false);
}

Background::BackgroundCanvas* RemoveCompletedTemplateManager::Canvas() const {
    return _canvas ? _canvas.Get() : Background::BackgroundCanvas::Main();
}

Background::GameCamera2D* RemoveCompletedTemplateManager::Camera() const {
    return _gameCamera ? _gameCamera.Get() : Core::GameEngine::GameCamera2D();
}

void RemoveCompletedTemplateManager::BlockUIInput(float seconds) const {
    if (_blockUIInput) _blockUIInput(seconds);
}

void RemoveCompletedTemplateManager::SetPeelTutorialActive(bool active) const {
    if (_setPeelTutorialActive) {
        _setPeelTutorialActive(active);
        return;
    }
    if (Tutorial::TutorialController* t = Core::GameEngine::TutorialController()) t->SetPeelTutorialActive(active);
}

bool RemoveCompletedTemplateManager::CamerasReady(int resWidth, int resHeight) const {
    if (_frontCamera.Get() && _backCamera.Get() && resWidth > 0 && resHeight > 0) return true;
    engine::Log::Error("RemoveCompletedTemplateManager: cannot photograph the stencil (" + std::to_string(resWidth) +
                       " x " + std::to_string(resHeight) + ")");
    return false;
}

void RemoveCompletedTemplateManager::PhotographAhead(engine::Vector2 cameraPosition, float cameraSize, int resWidth,
                                                     int resHeight, float delay) {
    CancelPhotographsAhead();
    if (!CamerasReady(resWidth, resHeight)) return;
    _aheadRoutine = StartRoutine(PhotographAheadRoutine({cameraPosition, cameraSize, resWidth, resHeight}, delay));
}

void RemoveCompletedTemplateManager::CancelPhotographsAhead() {
    if (_aheadRoutine) StopRoutine(_aheadRoutine);
    _aheadRoutine = {};
    _photographs.reset();
}

engine::Routine RemoveCompletedTemplateManager::PhotographAheadRoutine(PhotographRequest request, float delay) {
    co_await engine::Wait(delay);
    _photographs = std::make_unique<Photographs>();
    _photographs->request = request;
    // The routine may be stopped between frames (the stencil's peel taken at once, a level
    // left): it only ever works on what _photographs holds then.
    while (_photographs && _photographs->request == request && !StepPhotographs(*_photographs, PIXELS_PER_FRAME))
        co_await engine::NextFrame();
}

// One step of the work, about `pixels` pixels of it: the front photograph a band of rows
// at a time, then the back one, then the back image; true once all is done.
bool RemoveCompletedTemplateManager::StepPhotographs(Photographs& p, long pixels) {
    engine::FrameTrace::Scope mark("peel photographs");
    if (p.backImage) return true;  // all done ahead
    const PhotographRequest& r = p.request;
    const int rows = BandRows(pixels, r.width, r.height);
    // A band of rows more of a camera's photograph into its target; true once the last
    // is drawn.
    auto band = [&](engine::render::Camera& cam, std::shared_ptr<engine::render::RenderTexture>& target, int& row) {
        if (!target) target = engine::render::RenderTexture::Create(r.width, r.height, 24);
        const int end = std::min(r.height, row + rows);
        cam.SetEnabled(true);
        GetTransform()->SetPosition({r.position.x, r.position.y, 0});
        cam.orthographic = true;
        cam.SetOrthographicSize(r.size);
        cam.SetDrawRect(engine::render::RectInt{0, row, r.width, end - row});
        {
            engine::FrameTrace::Scope render("camera capture: render");
            Snapshot::RenderInto(cam, target);
        }
        cam.SetDrawRect(std::nullopt);
        cam.SetEnabled(false);
        row = end;
        return row >= r.height;
    };
    if (!p.front) {
        if (band(*_frontCamera.Get(), p.frontTarget, p.frontRow)) {
            // Photographs are drawn, never edited: the target's pixels become the photograph's.
            p.front = p.frontTarget->MoveToTexture();
            p.frontTarget.reset();
        }
        return false;
    }
    if (p.backRow < r.height) {
        // The back photograph stays in its target: the back image is made in its pixels.
        band(*_backCamera.Get(), p.backTarget, p.backRow);
        return false;
    }
    const int pairs = BackImagePairs(r.height);
    if (p.backImagePair < pairs) {
        // The back image costs about a quarter of a photograph's band a pixel, and a pair
        // is two rows.
        const long backPixels = pixels > std::numeric_limits<long>::max() / 2 ? pixels : pixels * 2;
        const int end = std::min(pairs, p.backImagePair + BandRows(backPixels, r.width, pairs));
        MakeBackImagePairs({p.backTarget->Data(), size_t(r.width) * r.height}, r.width, r.height, *p.front,
                           _backPaperColor, p.backImagePair, end);
        p.backImagePair = end;
    }
    if (p.backImagePair < pairs) return false;
    // Drawn, never edited: the target's pixels become the image's.
    p.backImage = p.backTarget->MoveToTexture();
    p.backTarget.reset();
    DrawAsBackImage(*p.backImage);
    return true;
}

engine::Routine RemoveCompletedTemplateManager::TakeCompletedTemplate(engine::Vector2 cameraPosition, float cameraSize,
                                                                      int resWidth, int resHeight) {
    if (Peel::CurlEffectController* live = CurlEffectController.Get()) engine::Object::Destroy(live->GetGameObject());
    if (!CamerasReady(resWidth, resHeight)) {
        CancelPhotographsAhead();
        co_return;
    }
    const PhotographRequest request{cameraPosition, cameraSize, resWidth, resHeight};
    {
        engine::FrameTrace::Scope mark("peel photographs");
        // What was photographed ahead, during the stage's end, is what the stencil shows
        // now (it no longer changes by then); anything not yet taken is taken here.
        std::unique_ptr<Photographs> p = std::move(_photographs);
        CancelPhotographsAhead();
        if (!p || !(p->request == request)) {
            p = std::make_unique<Photographs>();
            p->request = request;
        }
        const bool takenAhead = p->front != nullptr;
        while (!StepPhotographs(*p, std::numeric_limits<long>::max())) {
        }
        if (takenAhead && _checkPhotographsTakenAhead) _checkPhotographsTakenAhead(*p->front, *p->backImage);
        // The photograph and the image are drawn as made: shared, not copied.
        _frontSprite = engine::render::Sprite::Create(p->front, {0.0f, 0.0f}, 100.0f);
        _backSprite = engine::render::Sprite::Create(p->backImage, {0.0f, 1.0f}, 100.0f);

        CreateCurlEffect();
    }
    co_await engine::NextFrame();
}

void RemoveCompletedTemplateManager::CreateCurlEffect() {
    engine::FrameTrace::Scope mark("peel effect built");
    Background::BackgroundCanvas* canvas = Canvas();
    if (!canvas || !_curlEffectController) {
        engine::Log::Error("RemoveCompletedTemplateManager: no canvas or peel effect template");
        return;
    }
    engine::Vector3 min = canvas->CanvasMinPosition();
    engine::Vector3 corner{min.x, min.y, 0};
    Background::GameCamera2D* cam = Camera();
    engine::render::Camera* screen = cam ? cam->CameraComponent() : nullptr;
    if (screen) {
        // On the screen pixel that the canvas's pixel size was counted from: the front
        // photograph then lies pixel for pixel over the canvas.
        engine::Vector3 s = screen->WorldToScreenPoint(corner);
        engine::Vector3 w = screen->ScreenToWorldPoint({std::trunc(s.x), std::trunc(s.y), 0});
        corner = {w.x, w.y, 0};
    }
    engine::GameObject* go = engine::Instantiate(_curlEffectController, corner, engine::math::Identity());
    Peel::CurlEffectController* effect = go ? go->GetComponent<Peel::CurlEffectController>() : nullptr;
    if (!effect) {
        engine::Log::Error("The peel effect template has no CurlEffectController");
        if (go) engine::Object::Destroy(go);
        return;
    }
    CurlEffectController.Reset(effect);
    effect->_manager.Reset(this);

    // The photographs are the canvas's on-screen pixel size at 100 pixels a unit: scaled
    // by the screen's height against the layout's reference height (and by any widening
    // of the view for a narrow screen) they cover the canvas exactly. The paths keep
    // their authored world size.
    float deviceHeight = cam && cam->DeviceResolution.y > 0 ? cam->DeviceResolution.y
                                                            : static_cast<float>(engine::Screen::Height());
    float ratio = Core::GameEngineConstants::IPhoneXResolution.y / deviceHeight;
    if (cam) ratio *= cam->ZoomFactor();
    go->GetTransform()->SetLocalScale({ratio, ratio, ratio});
    if (engine::Transform* paths = effect->PathContainer())
        paths->SetLocalScale({1.0f / ratio, 1.0f / ratio, 1.0f / ratio});

    effect->Set({corner.x, corner.y}, _frontSprite, _backSprite);
}

bool RemoveCompletedTemplateManager::IsPeelingCompleted() const {
    Peel::CurlEffectController* effect = CurlEffectController.Get();
    return !effect || effect->PeelingCompleted;
}

void RemoveCompletedTemplateManager::Clear() {
    CancelPhotographsAhead();
    _frontSprite.reset();
    _backSprite.reset();
}

}  // namespace Game::Gameplay::Peel
