#include "game/gameplay/paint/PaintMask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/paint/PaintLayer.h"

namespace Game::Gameplay::Paint {

using namespace engine;

void PaintMask::SetOwnDrawing(bool on) {
    if (auto* r = _renderer.Get()) r->SetEnabled(on);
    if (auto* go = _extraColorMask.Get())
        if (auto* m = go->GetComponent<render::SpriteMask>()) m->SetEnabled(on);
}

void PaintMask::OnObjectSpawn() {
    auto& links = GameplayLinks::Get();
    const bool extra = links.StageUsesExtraColor();
    State = extra ? PaintMaskState::ExtraColor : PaintMaskState::Default;
    _baked = false;
    SetEnabled(true);  // ticks again until it is baked
    SetOwnDrawing(true);
    if (auto* r = _renderer.Get()) {
        r->GetGameObject()->SetActive(!extra);
        Tween::Kill(r);
        r->SetColor(links.TemplateColor());
    }
    if (auto* m = _extraColorMask.Get()) m->SetActive(extra);

    engine::Transform* t = GetTransform();
    t->SetLocalScale({0, 0, 0});
    // The blob is a round soft disc: a turn would change nothing on screen but make each
    // blob a transform of its own to composite and cache. The turn is still drawn so that
    // the random numbers after it (sizes, places) stay the same.
    (void)Random::Range(0.0f, 180.0f);
    t->SetRotation(math::Euler(0, 0, 0));
    _targetScale = Random::Range(min_Size, max_Size);
    Tween::Kill(t);
    _grow.Kill();
    // While it grows the blob is shown at the rung of a scale ladder shared by all blobs,
    // at or below its true size: a blob's scale is new every frame and each frame's would
    // be resampled afresh, where blobs on one rung share one scaled copy. Growing ~10 % a
    // frame, a rung of 1.5 % is no visible step; the grown blob has its exact size.
    const float target = _targetScale;
    _grow = Tweens::Float(0.0f, target, GROW_SECONDS, [t = Ref<engine::Transform>(t), target](float s) {
                if (engine::Transform* tr = t.Get()) tr->SetLocalScale(Vector3(GrowingScale(s, target)));
            }).SetEase(Ease::InOutCubic);
}

float PaintMask::GrowingScale(float scale, float target) {
    if (scale >= target) return target;
    if (scale <= 0) return 0;
    return std::min(target, std::exp(std::floor(std::log(scale) / GROW_SCALE_STEP) * GROW_SCALE_STEP));
}

void PaintMask::Transform(PaintMaskState state) {
    State = state;
    auto* r = _renderer.Get();
    if (state == PaintMaskState::ExtraColor) {
        if (auto* m = _extraColorMask.Get()) m->SetActive(true);
        if (r) {
            Tween::Kill(r);
            Tweens::Fade(r, 0.0f, FADE_SECONDS);
        }
    } else {
        if (!r) return;
        r->GetGameObject()->SetActive(true);
        Tween::Kill(r);
        Ref<GameObject> mask = _extraColorMask;
        Tweens::Fade(r, 1.0f, FADE_SECONDS).OnComplete([mask] {
            if (auto* m = mask.Get()) m->SetActive(false);
        });
    }
}

void PaintMask::LateUpdate() {
    if (_baked) return;
    // Shown at the last rung below its size, a blob has nothing left to show but the step
    // to that size (the ease's last frames move it by less than a rung): it takes that
    // step now and goes to the paint layer, one live blob fewer to compose for those frames.
    if (_grow.IsActive()) {
        engine::Transform* t = GetTransform();
        if (t->LocalScale().x < GrowingScale(std::nextafter(_targetScale, 0.0f), _targetScale)) return;
        _grow.Kill();
        t->SetLocalScale(Vector3(_targetScale));
    }
    // A grown blob no longer changes: keep it in the paint layer instead.
    if (auto* r = _renderer.Get(); r && Tween::IsTweening(r)) return;  // still fading between colour and pattern
    PaintLayer* layer = PaintLayer::Current();
    if (!layer || !layer->IsSetUp() || layer->State() != State) return;
    if (!layer->Bake(*this)) return;
    _baked = true;
    SetOwnDrawing(false);
    SetEnabled(false);  // nothing left to do each frame until it is spawned again
}

void PaintMask::OnDisable() { _grow.Kill(); }

}  // namespace Game::Gameplay::Paint
