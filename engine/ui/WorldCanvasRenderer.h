#pragma once
// Draws a world-space canvas through the cameras, at the canvas object's sorting layer
// and order like any sprite. Added by the canvas itself.
#include "engine/render/Renderer.h"

namespace engine::ui {

class Canvas;

class WorldCanvasRenderer : public render::Renderer {
public:
    Canvas* canvas = nullptr;
    void Collect(render::DrawList& out) const override;
    render::Rect WorldBounds() const override;
    void Changed() { Touch(); }
};

}  // namespace engine::ui
