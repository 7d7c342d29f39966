/*
 * Drives the parts of a picture through its stages in step. CreatePicture hands the parts their
 * content; InitializePicture then resets them and activates the first logic and stencil stage, and
 * GoNextTemplate moves both on together. The visual part advances separately, through
 * EnableFinishedTemplate, so a stage's finished look can appear before the next stencil does. The
 * extra colour methods keep the visual, the stencil, the shared flag in GameplayLinks and the
 * pooled paint masks in agreement.
 */
#include "game/gameplay/picture/PictureController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/picture/Picture_Audio.h"
#include "game/gameplay/picture/Picture_CompleteBackground.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Logic.h"
#include "game/gameplay/picture/Picture_Template.h"
#include "game/gameplay/picture/Picture_Visual.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using Paint::PaintMask;

namespace {

void ChangePaintMasks(PaintMask::PaintMaskState state) {
    if (auto* pooler = GameplayLinks::Get().FindObjectPooler()) pooler->ChangePaintMasksState(state);
}

}  // namespace

void PictureController::CreatePicture() {
    // Each part is optional here, so a picture can be created with only some of them set.
    if (_picture_Visual) _picture_Visual->Create(_stages, _canvasSprite);
    if (_picture_Logic) _picture_Logic->Create(_stages, _canvasSprite);
    if (_picture_Template) _picture_Template->Create(_stages, _canvasSprite);
    if (_picture_Frame) _picture_Frame->Create(_stages, _canvasSprite, _frameSprite);
    if (_picture_CompleteBackground) _picture_CompleteBackground->Create(_backgroundSprite, _backgroundColor);
}

void PictureController::Setup() {
    CurrentPictureVisual.Reset(_picture_Visual->Setup(this));
    CurrentPictureLogic.Reset(_picture_Logic->Setup(this));
    CurrentPictureTemplate.Reset(_picture_Template->Setup(this));
    _picture_Frame->Setup(this);
    _picture_CompleteBackground->Hide();
}

GameObject* PictureController::InitializePicture() {
    // The index goes back to 0 together with the parts' own indices, which Setup rewinds; the two
    // are counted separately and must stay in step.
    CurrentStageIndex = 0;
    Setup();
    _picture_Frame->Show();
    // These replace the objects stored by Setup with those of the first stage.
    // CurrentPictureVisual keeps Setup's object until EnableFinishedTemplate.
    CurrentPictureLogic.Reset(_picture_Logic->ActiveNext());
    CurrentPictureTemplate.Reset(_picture_Template->ActiveNext());
    return CurrentPictureTemplate.Get();
}

bool PictureController::CanGoNextTemplate() const {
    // Both parts must have a next stage, because GoNextTemplate advances them together without
    // checking.
    return _picture_Logic->CanActiveNext() && _picture_Template->CanActiveNext();
}

void PictureController::EnableFinishedTemplate() { CurrentPictureVisual.Reset(_picture_Visual->ActiveNext()); }

void PictureController::FadePictureVisual() {
    const auto& renderers = _picture_Visual->StageSpriteRenderers();
    // The index may lie outside the renderer list, for example in a picture without stages; then
    // nothing fades.
    if (CurrentStageIndex < 0 || CurrentStageIndex >= int(renderers.size())) return;
    if (auto* r = renderers[size_t(CurrentStageIndex)].Get()) Tweens::Fade(r, 1.0f, 0.2f);
}

GameObject* PictureController::GoNextTemplate() {
    ++CurrentStageIndex;
    // The callback holds its own copy of the reference instead of `this`, and looks the player up
    // again when it runs.
    Ref<Picture_Audio> audio = _picture_Audio;
    _picture_Frame->PinFirstToEasel([audio] {
        if (auto* a = audio.Get()) a->PlayTemplateBedOnEaseSount();
    });
    CurrentPictureLogic.Reset(_picture_Logic->ActiveNext());
    CurrentPictureTemplate.Reset(_picture_Template->ActiveNext());
    return CurrentPictureTemplate.Get();
}

void PictureController::CompletePicture(std::function<void()> onComplete) {
    auto& links = GameplayLinks::Get();
    if (links.FadeMusic) links.FadeMusic(0);
    if (auto* a = _picture_Audio.Get()) a->PlayStageCompletedSound(true);
    // All stages are shown at once for the finishing animation, while the logic and stencil stages
    // are hidden.
    _picture_Visual->SetActiveAll(true);
    _picture_Logic->SetActiveAll(false);
    _picture_Template->SetActiveAll(false);
    _picture_Visual->CompleteAnim();
    // The background takes over onComplete, so the callback must not be used here after this call.
    _picture_CompleteBackground->Show(0, std::move(onComplete));
    if (_starsParticle) {
        GameObject* stars = Instantiate(_starsParticle, _picture_Visual->GetTransform()->Position(),
                                        Quaternion(1, 0, 0, 0));
        Object::Destroy(stars, STARS_LIFETIME);
    }
}

void PictureController::TransformStageToExtra(int patternIndex) {
    auto& links = GameplayLinks::Get();
    // Without a GetPattern link the pattern is null, and the stage still goes through the change
    // below.
    std::shared_ptr<render::Sprite> pattern = links.GetPattern
                                                  ? links.GetPattern(CurrentStageExtraColorType(), patternIndex)
                                                  : nullptr;
    // A stage already in extra colour only swaps its pattern. The first change sets the shared
    // flag before the parts transform, so code they call already reads the new state.
    if (links.StageUsesExtraColor()) {
        _picture_Visual->SwitchExtraColor(pattern);
        _picture_Template->SwitchExtraColor(pattern);
    } else {
        links.SetStageUsesExtraColor(true);
        _picture_Visual->TransformToExtraColor(pattern);
        _picture_Template->TransformToExtraColor(pattern);
    }
    ChangePaintMasks(PaintMask::PaintMaskState::ExtraColor);
}

void PictureController::TransformStageToDefult() {
    GameplayLinks::Get().SetStageUsesExtraColor(false);
    _picture_Visual->TransformToDefault();
    _picture_Template->TransformToDefault();
    ChangePaintMasks(PaintMask::PaintMaskState::Default);
}

}  // namespace Game::Gameplay::Picture
