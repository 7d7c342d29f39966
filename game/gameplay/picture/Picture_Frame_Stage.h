#pragma once
// One mini stencil of the frame part: the blank sheet with the stage's shape filled in,
// framed in the stage's colour and numbered. It waits beside the canvas, slides into
// view, then flies onto the canvas and grows into the stage's stencil. Once it lies on the
// canvas it fades out over the stage's identical stencil, its sheet drawn only where the
// two differ (SheetBands).
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/gameplay/picture/SheetBands.h"

namespace Game::Gameplay::Picture {

class Picture_Frame_Stage : public engine::Behaviour {
public:
    static constexpr float PIN_SECONDS = 1.0f;

    engine::Ref<engine::render::SpriteRenderer> _templateSpriteRenderer;
    engine::Ref<engine::render::SpriteRenderer> _templateMask;
    engine::Ref<engine::render::SpriteRenderer> _frame;
    engine::Ref<engine::GameObject> _canvas;
    engine::Ref<engine::render::TextRenderer> _canvasText;

    void Select(float delay);
    void PinToCanvas(const std::function<void()>& onComplete);
    void MoveX(float position_x, float duration, float delay);
    engine::Routine Select_Delay(float delay);
    engine::Routine Hide(float delay);

    // True once the landing's effects ran (false when it landed on the home screen).
    bool Landed() const { return _landed; }

private:
    engine::render::TextRenderer* LabelText();
    void OnLanded(const std::function<void()>& onComplete);
    // The sheet drawn only where it differs from the stage's sheet beneath (false: the
    // sheet is not banded, it fades whole).
    bool BandSheet();
    engine::render::SpriteMask* HoleMask() const;
    void FindHoleOutline();
    bool _landed = false;
    // The hole's outline in its texels, found when the flight starts (not in the landing's
    // frame, which has the stage's stencil to put up).
    std::vector<TexelRun> _holeOutline;
    bool _holeOutlineFound = false;
    // Where the other mini stencils lay under the sheet when its bands were last made.
    std::vector<engine::render::Rect> _coveredCards;
};

}  // namespace Game::Gameplay::Picture
