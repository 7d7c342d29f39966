/*
 * Copies a canvas's recorded draw items into the given draw list and reports the canvas rectangle
 * as bounds; without a canvas it draws nothing.
 */
#include "engine/ui/WorldCanvasRenderer.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

void WorldCanvasRenderer::Collect(render::DrawList& out) const {
    if (!canvas) return;
    const render::DrawList& list = canvas->List();
    for (const render::DrawItem& item : list.Items()) {
        render::DrawItem copy = item;
        int clip = copy.clip;
        // The index only means something in the canvas's own clip table, so the rectangle itself
        // is pushed around the copy.
        copy.clip = -1;
        if (clip >= 0) out.PushClip(list.ClipRects()[clip]);
        out.Add(std::move(copy));
        if (clip >= 0) out.PopClip();
    }
}

render::Rect WorldCanvasRenderer::WorldBounds() const {
    return canvas ? GetRect(canvas->GetGameObject())->WorldRect() : render::Rect{};
}

}  // namespace engine::ui
