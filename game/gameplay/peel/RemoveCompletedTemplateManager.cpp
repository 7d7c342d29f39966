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
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/snapshot/CameraCapture.h"
#include "game/gameplay/tutorial/TutorialController.h"

namespace Game::Gameplay::Peel {

namespace {

// The back of the sheet seen from the front is a mirror image: rows reversed, so that
// under the handle's turn the back lands exactly where the lifted part folds to. Under it
// goes the paper, in the shape of the front photograph (the sheet with its hole). Rows
// [y0, y1) of the image (published order, the top row first) are made into `px`, its one
// premultiplied buffer; a band at a time gives the pixels a whole pass gives.
void BackImageRows(const engine::render::Texture2D& back, const engine::render::Texture2D& front, engine::Color paper,
                   std::vector<uint32_t>& px, int y0, int y1) {
    using engine::render::Color32;
    engine::FrameTrace::Scope mark("peel back image");
    const int w = back.Width(), h = back.Height();
    const Color32 pc = Color32::From(paper);
    using engine::render::Premultiply;
    // Both photographs are read as published, which keeps them at one copy of their
    // pixels (a photograph always has them; a coverage texture would not).
    const auto backPixels = back.PublishedPixels();
    const auto frontPixels = front.PublishedPixels();
    const bool backPublished = backPixels.size() == px.size();
    const bool frontPublished = frontPixels.size() == px.size();
    uint32_t lastBack = 0;
    uint8_t lastFrontAlpha = 0;
    uint32_t lastBlend = 0;  // the blend of lastBack over the paper at lastFrontAlpha
    bool haveLast = false;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t src = size_t(h - 1 - y) * w + x;  // (x, y) in the photographs
            const size_t dst = size_t(y) * w + x;
            const uint32_t p = backPublished ? backPixels[src] : Premultiply(back.GetPixel32(x, y));
            // Most of the sheet is opaque or a hole: those two come out as the back and
            // as the paper, the same bytes the blend below gives them.
            if ((p >> 24) == 255) {
                px[dst] = p;
                continue;
            }
            const uint8_t frontAlpha = frontPublished ? uint8_t(frontPixels[src] >> 24) : front.GetPublishedAlpha(x, y);
            float pa = pc.a / 255.0f * (frontAlpha / 255.0f);
            if ((p >> 24) == 0) {
                px[dst] = pa > 0 ? Premultiply({pc.r, pc.g, pc.b, static_cast<uint8_t>(pa * 255.0f + 0.5f)}) : 0;
                continue;
            }
            // The back is mostly one translucent tint: the blend of the pixel before is
            // often this one's too.
            if (haveLast && p == lastBack && frontAlpha == lastFrontAlpha) {
                px[dst] = lastBlend;
                continue;
            }
            const Color32 b = engine::render::Unpremultiply(p);
            float ba = b.a / 255.0f;
            float a = ba + pa * (1 - ba);
            uint32_t blend = 0;
            if (a > 0) {
                auto mix = [&](uint8_t bc, uint8_t pcc) {
                    return static_cast<uint8_t>((bc * ba + pcc * pa * (1 - ba)) / a + 0.5f);
                };
                blend = Premultiply(
                    {mix(b.r, pc.r), mix(b.g, pc.g), mix(b.b, pc.b), static_cast<uint8_t>(a * 255.0f + 0.5f)});
            }
            px[dst] = blend;
            lastBack = p, lastFrontAlpha = frontAlpha, lastBlend = blend, haveLast = true;
        }
}

std::shared_ptr<engine::render::Texture2D> BackImageTexture(int w, int h, std::vector<uint32_t> px) {
    auto out = engine::render::Texture2D::FromPremultiplied(w, h, std::move(px));
    // Redrawn at a new angle every frame of a peel: nearest sampling costs half as much,
    // and the paper's back has no fine detail to lose.
    out->filterMode = engine::render::FilterMode::Point;
    return out;
}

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
    const PhotographRequest& r = p.request;
    const int rows = BandRows(pixels, r.width, r.height);
    auto band = [&](engine::render::Camera& cam, std::shared_ptr<engine::render::RenderTexture>& target,
                    int& row) -> std::shared_ptr<engine::render::Texture2D> {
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
        if (row < r.height) return nullptr;
        // Photographs are drawn, never edited: the target's pixels become the photograph's.
        auto photo = target->MoveToTexture();
        target.reset();
        return photo;
    };
    if (!p.front) {
        p.front = band(*_frontCamera.Get(), p.frontTarget, p.frontRow);
        return false;
    }
    if (!p.back) {
        p.back = band(*_backCamera.Get(), p.backTarget, p.backRow);
        if (p.back) p.backImage.assign(size_t(r.width) * r.height, 0);
        return false;
    }
    if (p.backImageRow < r.height) {
        // The back image costs about a quarter of a photograph's band a pixel.
        const long backPixels = pixels > std::numeric_limits<long>::max() / 4 ? pixels : pixels * 4;
        const int end = std::min(r.height, p.backImageRow + BandRows(backPixels, r.width, r.height));
        BackImageRows(*p.back, *p.front, _backPaperColor, p.backImage, p.backImageRow, end);
        p.backImageRow = end;
    }
    return p.backImageRow >= r.height;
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
        if (takenAhead && _checkPhotographsTakenAhead) _checkPhotographsTakenAhead(*p->front, *p->back);
        // The front photograph is drawn as taken: shared, not copied.
        _screenShotPart = p->front;
        _frontSprite = engine::render::Sprite::Create(_screenShotPart, {0.0f, 0.0f}, 100.0f);
        _screenShot = p->back;
        _screenShotPart = BackImageTexture(resWidth, resHeight, std::move(p->backImage));
        _backSprite = engine::render::Sprite::Create(_screenShotPart, {0.0f, 1.0f}, 100.0f);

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
    _screenShot.reset();
    _screenShotPart.reset();
    _frontSprite.reset();
    _backSprite.reset();
}

}  // namespace Game::Gameplay::Peel
