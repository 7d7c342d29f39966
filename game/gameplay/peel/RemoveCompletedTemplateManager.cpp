#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"

#include <cmath>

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
// goes the paper, in the shape of the front photograph (the sheet with its hole).
std::shared_ptr<engine::render::Texture2D> BackImage(const engine::render::Texture2D& back,
                                                     const engine::render::Texture2D& front, engine::Color paper) {
    using engine::render::Color32;
    engine::FrameTrace::Scope mark("peel back image");
    const int w = back.Width(), h = back.Height();
    const Color32 pc = Color32::From(paper);
    // Premultiplied as they are made (published rows run top first): the image is built
    // in its one buffer.
    std::vector<uint32_t> px(size_t(w) * h, 0);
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
    for (int y = 0; y < h; ++y)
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
                if (pa > 0) px[dst] = Premultiply({pc.r, pc.g, pc.b, static_cast<uint8_t>(pa * 255.0f + 0.5f)});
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
    auto out = engine::render::Texture2D::FromPremultiplied(w, h, std::move(px));
    // Redrawn at a new angle every frame of a peel: nearest sampling costs half as much,
    // and the paper's back has no fine detail to lose.
    out->filterMode = engine::render::FilterMode::Point;
    return out;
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

engine::Routine RemoveCompletedTemplateManager::TakeCompletedTemplate(engine::Vector2 cameraPosition, float cameraSize,
                                                                      int resWidth, int resHeight) {
    if (Peel::CurlEffectController* live = CurlEffectController.Get()) engine::Object::Destroy(live->GetGameObject());

    engine::render::Camera* front = _frontCamera.Get();
    engine::render::Camera* back = _backCamera.Get();
    if (!front || !back || resWidth <= 0 || resHeight <= 0) {
        engine::Log::Error("RemoveCompletedTemplateManager: cannot photograph the stencil (" +
                           std::to_string(resWidth) + " x " + std::to_string(resHeight) + ")");
        co_return;
    }
    front->SetEnabled(true);
    back->SetEnabled(true);
    GetTransform()->SetPosition({cameraPosition.x, cameraPosition.y, 0});
    for (engine::render::Camera* cam : {front, back}) {
        cam->orthographic = true;
        cam->SetOrthographicSize(cameraSize);
    }

    {
        engine::FrameTrace::Scope mark("peel photographs");
        _screenShot = Snapshot::CaptureCamera(*front, resWidth, resHeight);
        // The front photograph is drawn as taken: shared, not copied.
        _screenShotPart = _screenShot;
        _frontSprite = engine::render::Sprite::Create(_screenShotPart, {0.0f, 0.0f}, 100.0f);
        auto frontPhoto = _screenShotPart;

        _screenShot = Snapshot::CaptureCamera(*back, resWidth, resHeight);
        _screenShotPart = BackImage(*_screenShot, *frontPhoto, _backPaperColor);
        _backSprite = engine::render::Sprite::Create(_screenShotPart, {0.0f, 1.0f}, 100.0f);

        front->SetEnabled(false);
        back->SetEnabled(false);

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
    _screenShot.reset();
    _screenShotPart.reset();
    _frontSprite.reset();
    _backSprite.reset();
}

}  // namespace Game::Gameplay::Peel
