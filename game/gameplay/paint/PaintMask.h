#pragma once
// A paint blob: grows in with a random size and turn in the stage's colour, or, in
// extra-colour mode, reveals the stage's pattern through its mask instead. Once grown it
// no longer changes, so it hands its shape to the paint layer and stops drawing itself
// and ticking (the object stays active: it is still taken and counted by the pool; the
// behaviour is disabled until it is spawned again).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/paint/IPooledObject.h"

namespace Game::Gameplay::Paint {

class PaintMask : public engine::Behaviour, public IPooledObject {
public:
    enum class PaintMaskState { Default = 0, ExtraColor = 1 };

    static constexpr float min_Size = 0.9f;
    static constexpr float max_Size = 1.35f;
    static constexpr float GROW_SECONDS = 0.3f;
    static constexpr float FADE_SECONDS = 0.3f;
    // The ladder growing blobs are shown on: rungs this far apart in log scale.
    static constexpr float GROW_SCALE_STEP = 0.015f;
    // The scale a blob growing towards `target` is shown at when its tween is at `scale`:
    // the rung at or below it, and `target` itself once reached.
    static float GrowingScale(float scale, float target);

    engine::Ref<engine::render::SpriteRenderer> _renderer;
    engine::Ref<engine::GameObject> _extraColorMask;
    PaintMaskState State = PaintMaskState::Default;

    void OnObjectSpawn() override;
    void Transform(PaintMaskState state);

    // True once the grown blob has been drawn into the paint layer.
    bool Baked() const { return _baked; }
    float TargetScale() const { return _targetScale; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void SetOwnDrawing(bool on);
    engine::Tween _grow;
    float _targetScale = 1.0f;
    bool _baked = false;
};

}  // namespace Game::Gameplay::Paint
