#pragma once
// A scroll view: dragging moves the content inside the viewport; past the ends it
// stretches with growing resistance (elastic) and springs back on release; a flick
// keeps moving and slows down (inertia). The viewport usually carries a RectMask2D.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the object's own rectangle when unset
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of speed left after one second
    Vector2 velocity{0, 0};           // content units per second
    Event<Vector2> onValueChanged;    // normalized position

    bool IsDragging() const { return _dragging; }
    // 0 = left/bottom end, 1 = right/top end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    void StopMovement() { velocity = {0, 0}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    Vector2 ToViewLocal(Vector2 screen) const;
    // Content and view boxes in the view's space.
    void Bounds(render::Rect& contentBox, render::Rect& viewBox) const;
    // How far the content must move (in view space) to be back within its limits after
    // moving by delta.
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    static float RubberDelta(float overStretching, float viewSize);

    bool _dragging = false;
    Vector2 _pointerStart{0, 0}, _contentStart{0, 0}, _previous{0, 0};
};

// A critically damped spring step towards target (smooth follow used by the spring).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine::ui
