/*
 * Moves the content rect in response to drags and, between drags, by spring and inertia in
 * LateUpdate. Limits are worked out in the view's space: Bounds measures both boxes, and Offset
 * tells how far the content must go to be back in range. OnBeginDrag records the start points,
 * OnDrag places the content from them, and LateUpdate samples the speed that carries on after
 * OnEndDrag. Drags, glides and SetNormalizedPosition all move the content through
 * SetContentPosition, which holds locked axes still and raises onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::ui {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

RectTransform* ScrollRect::View() const { return viewport ? viewport.Get() : GetRect(GetGameObject()); }

Vector2 ScrollRect::ToViewLocal(Vector2 screen) const {
    Vector3 p = View()->GetTransform()->InverseTransformPoint(
        {screen.x, screen.y, View()->GetTransform()->Position().z});
    return {p.x, p.y};
}

void ScrollRect::Bounds(render::Rect& contentBox, render::Rect& viewBox) const {
    viewBox = View()->Rect();
    Vector3 corners[4];
    // Needs content to be set; the callers check it first. Going through world corners takes the
    // content's own scale and rotation into account.
    content->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& c : corners) {
        Vector3 p = View()->GetTransform()->InverseTransformPoint(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    contentBox = {x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset(0, 0);
    if (!content || movementType == MovementType::Unrestricted) return offset;
    render::Rect c, v;
    Bounds(c, v);
    c.x += delta.x;
    c.y += delta.y;
    if (horizontal) {
        if (c.width <= v.width)
            offset.x = v.x - c.x;  // short content rests at the left
        else if (c.x > v.x)
            offset.x = v.x - c.x;
        else if (c.XMax() < v.XMax())
            offset.x = v.XMax() - c.XMax();
    }
    if (vertical) {
        if (c.height <= v.height)
            offset.y = v.YMax() - c.YMax();  // short content rests at the top
        else if (c.YMax() < v.YMax())
            offset.y = v.YMax() - c.YMax();
        else if (c.y > v.y)
            offset.y = v.y - c.y;
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result grows with the pull but stays below the view size: 100 past the end of a 100 high
    // view gives (1 - 1 / 1.55) * 100, about 35.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    Vector2 current = content->AnchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    // Raised after the move, so listeners get the new position, and not at all when nothing moved.
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !IsActiveAndEnabled()) return;
    // UISystem passes the press position here, so the distance covered before the drag threshold
    // is made up by the first OnDrag.
    _pointerStart = ToViewLocal(e.position);
    _contentStart = content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || !content) return;
    // View units and content units agree unless the content is scaled differently.
    Vector2 position = _contentStart + (ToViewLocal(e.position) - _pointerStart);
    Vector2 offset = Offset(position - content->AnchoredPosition());
    // This puts the content exactly at its limit. Elastic movement then gives back part of the
    // overshoot; offset points back inside, so subtracting its rubber share moves outwards again.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = View()->Size();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDisable() {
    _dragging = false;
    velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 offset = Offset({0, 0});
    Vector2 position = content->AnchoredPosition();
    if (!_dragging && (offset != Vector2(0, 0) || velocity != Vector2(0, 0))) {
        for (int axis = 0; axis < 2; ++axis) {
            // The spring takes over an axis while it is out of range and starts from the velocity
            // the flick left, so the motion stays continuous.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float v = velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], v, elasticity, dt);
                velocity[axis] = std::fabs(v) < 1 ? 0 : v;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second. Speeds below 1 are cut to 0 so the glide
                // ends.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - content->AnchoredPosition());
        SetContentPosition(position);
    }
    if (_dragging && inertia) {
        // Blends the latest speed in with weight dt * 10, 0.2 for a 0.02 second frame, so one
        // uneven frame does not decide the flick.
        Vector2 fresh = (content->AnchoredPosition() - _previous) / dt;
        velocity = velocity + (fresh - velocity) * std::min(1.0f, dt * 10);
    }
    _previous = content->AnchoredPosition();
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) return {0, 0};
    render::Rect c, v;
    Bounds(c, v);
    Vector2 out(0, 0);
    // Content 300 wide in a view 100 wide, with its left side 50 beyond the view's, gives 50 / 200
    // = 0.25. An axis where the content fits reports 0.
    if (c.width > v.width) out.x = (v.x - c.x) / (c.width - v.width);
    if (c.height > v.height) out.y = (v.y - c.y) / (c.height - v.height);
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) return;
    render::Rect c, v;
    Bounds(c, v);
    Vector2 position = content->AnchoredPosition();
    if (c.width > v.width) position.x += (v.x - (c.width - v.width) * n.x) - c.x;
    if (c.height > v.height) position.y += (v.y - (c.height - v.height) * n.y) - c.y;
    velocity = {0, 0};
    SetContentPosition(position);
}

}  // namespace engine::ui
