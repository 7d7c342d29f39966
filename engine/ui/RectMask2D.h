#pragma once
// Clips everything below it to its rectangle, for drawing and for pointer hits (the
// viewport of a scroll view).
#include "engine/core/Behaviour.h"
#include "engine/render/Rect.h"

namespace engine::ui {

class RectMask2D : public Behaviour {
public:
    // The world-space rectangle that clips (axis-aligned box of the corners).
    render::Rect ClipRect() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine::ui
