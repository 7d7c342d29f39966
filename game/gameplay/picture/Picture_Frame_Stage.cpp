/*
 * Drives one mini stencil through its life: the number fades in, the stencil slides beside the
 * canvas, flies onto it and fades away there. PinToCanvas runs a move and a scale tween together,
 * and the end of the scale tween calls OnLanded, which reports completion, starts Hide and lets
 * input in again. While Hide fades the pieces, BandSheet checks every frame which parts of the
 * sheet still need drawing. Select and OnLanded both stop the routines running on this object
 * before starting their own.
 */
#include "game/gameplay/picture/Picture_Frame_Stage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/picture/BandedSpriteRenderer.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

TextRenderer* Picture_Frame_Stage::LabelText() {
    // The text is looked up on first use and then kept. The label can still be inactive at that
    // point, since Select_Delay switches it on only after asking for the text.
    if (!_canvasText && _canvas) _canvasText.Reset(_canvas->GetComponentInChildren<TextRenderer>(true));
    if (!_canvasText) Log::Error("The number label of a mini stencil has no text element.", this);
    return _canvasText.Get();
}

void Picture_Frame_Stage::Select(float delay) {
    StopAllRoutines();
    StartRoutine(Select_Delay(delay));
}

Routine Picture_Frame_Stage::Select_Delay(float delay) {
    co_await Wait(delay);
    TextRenderer* text = LabelText();
    if (!text) co_return;
    Tween::Kill(text);
    // Made transparent before the label is activated, otherwise the number would show at its old
    // alpha before fading in.
    text->SetColor(Color(1, 1, 1, 0));
    if (_canvas) _canvas->SetActive(true);
    Tweens::Fade(text, 1.0f, 0.3f);
}

void Picture_Frame_Stage::MoveX(float position_x, float duration, float delay) {
    Transform* t = GetTransform();
    // An earlier move still running would pull the same position towards another target.
    Tween::Kill(t);
    Tweens::LocalMoveX(t, position_x, duration).SetDelay(delay).SetEase(Ease::InOutQuad);
}

void Picture_Frame_Stage::PinToCanvas(const std::function<void()>& onComplete) {
    FindHoleOutline();
    Transform* t = GetTransform();
    Tween::Kill(t);
    Tweens::LocalMove(t, {0, 0, 0}, PIN_SECONDS).SetEase(Ease::InOutQuad);
    // The fill fades from 0.25 s to 0.5 s, so the hole is open halfway through the one-second
    // flight.
    if (auto* fill = _templateMask.Get()) Tweens::Fade(fill, 0.0f, 0.25f).SetDelay(0.25f);
    // The stencil may be destroyed during the flight, so the callback goes through a Ref; in that
    // case onComplete is not called.
    Ref<Picture_Frame_Stage> self(this);
    Tweens::Scale(t, 1.0f, PIN_SECONDS).SetEase(Ease::InOutQuad).OnComplete([self, onComplete] {
        if (auto* s = self.Get()) s->OnLanded(onComplete);
    });
}

void Picture_Frame_Stage::OnLanded(const std::function<void()>& onComplete) {
    auto& links = GameplayLinks::Get();
    // Landing behind the home screen: nothing starts; the mini stencil stays in place.
    if (links.HomeScreenShowing()) return;
    if (links.LevelIndex() == 0 && links.SetFirstLevelTutorialActive)
        links.SetFirstLevelTutorialActive(true, links.IsLastStage());
    if (onComplete) onComplete();
    // A Select_Delay still waiting would kill the number's fade-out and bring the number back.
    StopAllRoutines();
    StartRoutine(Hide(0));
    if (auto* paint = links.FindPaintSystemEngine()) paint->Capture(true);
    if (links.SetAllowInput) links.SetAllowInput(true);
    if (links.UnlockAvailableButtons) links.UnlockAvailableButtons();
    if (links.ShowFingerOnButton) links.ShowFingerOnButton();
    // Set last, so code called from the hooks above still sees Landed() as false.
    _landed = true;
}

Routine Picture_Frame_Stage::Hide(float delay) {
    co_await Wait(delay);
    if (auto* r = _templateSpriteRenderer.Get()) Tweens::Fade(r, 0.0f, 0.5f);
    if (auto* r = _frame.Get()) Tweens::Fade(r, 0.0f, 0.5f);
    Ref<GameObject> go(GetGameObject());
    if (TextRenderer* text = LabelText()) {
        // The end of this fade switches off the whole object, so the sheet and the frame must not
        // fade for longer than the number does.
        Tweens::Fade(text, 0.0f, 0.5f).OnComplete([go] {
            if (auto* g = go.Get()) g->SetActive(false);
        });
    }
    // The sheet goes to bands in the fade's first frame, which recomposes all of it anyway
    // (banding it now would recompose it in this frame as well, for nothing), and follows
    // what it covers while it fades: the next mini stencil may still be settling.
    do {
        co_await NextFrame();
        SpriteRenderer* sheet = _templateSpriteRenderer.Get();
        // The loop ends when the sheet is gone or fully transparent, or when BandSheet reports
        // that it cannot be banded.
        if (!sheet || sheet->GetColor().a <= 0) break;
    } while (BandSheet());
}

SpriteMask* Picture_Frame_Stage::HoleMask() const {
    SpriteRenderer* fill = _templateMask.Get();
    return fill ? fill->GetGameObject()->GetComponent<SpriteMask>() : nullptr;
}

void Picture_Frame_Stage::FindHoleOutline() {
    if (_holeOutlineFound) return;
    // Set before the checks, so a missing sprite or texture leaves the outline empty and is not
    // tried again.
    _holeOutlineFound = true;
    SpriteMask* hole = HoleMask();
    if (!hole || !hole->GetSprite() || !hole->GetSprite()->GetTexture()) return;
    const Rect r = hole->GetSprite()->GetRect();
    const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    // Rounded outwards so that partly covered texels count: a rect from 10.4 to 30.6 becomes x 10
    // with width 21.
    _holeOutline = OutlineRuns(*hole->GetSprite()->GetTexture(),
                               {x0, y0, int(std::ceil(r.XMax())) - x0, int(std::ceil(r.YMax())) - y0});
}

bool Picture_Frame_Stage::BandSheet() {
    auto* sheet = dynamic_cast<BandedSpriteRenderer*>(_templateSpriteRenderer.Get());
    if (!sheet) return false;
    const Affine2D world = WorldAffine(*sheet->GetTransform());
    Camera* camera = Camera::Main();
    // The smaller axis scale gives the larger pixel size in local units, so the margins are wide
    // enough on both axes.
    const float scale = std::min(std::fabs(world.a), std::fabs(world.d));
    // Bands are upright rectangles in the sheet's space and are sized in screen pixels, so a
    // turned or flattened sheet, or a missing camera or screen size, rules them out. Old bands are
    // cleared to let the sheet draw whole.
    if (!sheet->GetSprite() || world.Turns() || scale <= 0 || !camera || Screen::Height() <= 0) {
        sheet->ClearBands();
        return false;
    }
    const Affine2D toLocal = world.Inverse();
    // The other mini stencils it covers (waiting beside the canvas, drawn below it). While
    // they keep their places the bands stay as they are.
    std::vector<Rect> covered;
    if (Transform* parent = GetTransform()->Parent()) {
        for (Transform* other : parent->Children()) {
            if (other == GetTransform() || !other->GetGameObject()->ActiveInHierarchy()) continue;
            for (Renderer* r : other->GetGameObject()->GetComponentsInChildren<Renderer>())
                if (r->IsActiveAndEnabled()) covered.push_back(toLocal.MapRect(r->WorldBounds()));
        }
    }
    if (sheet->Banded() && covered == _coveredCards) return true;
    _coveredCards = covered;
    // One screen pixel in the sheet's units. With an orthographic size of 5, a height of 1000
    // pixels and a scale of 0.5, it is 10 / 1000 / 0.5 = 0.02.
    const float pixel = 2 * camera->OrthographicSize() / float(Screen::Height()) / scale;
    SheetBands bands(sheet->GetSprite()->LocalBounds(), pixel);
    bands.MarkEdges();
    if (SpriteMask* hole = HoleMask(); hole && hole->GetSprite()) {
        FindHoleOutline();
        const Rect r = hole->GetSprite()->GetRect();
        // Maps texture texels to the unit square of the sprite's rect, shifting first and scaling
        // second: with x 10 and width 20, texel 15 lands at 0.25. The hole's quad transform then
        // takes it to the world and toLocal into the sheet's space.
        const Affine2D texelToUnit = Affine2D::Scale(1 / r.width, 1 / r.height) *
                                     Affine2D::Translate(-std::floor(r.x), -std::floor(r.y));
        bands.MarkOutline(_holeOutline, toLocal * hole->QuadTransform() * texelToUnit);
    }
    for (const Rect& c : covered) bands.Mark(c);
    sheet->SetBands(bands.Rects());
    return true;
}

}  // namespace Game::Gameplay::Picture
