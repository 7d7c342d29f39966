/*
 * Draws the hint's arrow as a vector picture and hides or shows the hint's children as the touch
 * begins and ends.
 */
#include "game/scene/gameplay/PeelHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/vector/VectorCanvas.h"
#include "engine/render/vector/VectorPath.h"
#include "game/scene/VectorArt.h"

namespace Game::Scene {

namespace vector = engine::vector;

std::shared_ptr<engine::render::Sprite> PeelHint::ArrowSprite() {
    const int w = 256, h = 128;
    vector::VectorCanvas c(w, h);
    auto arrow = [](double dy) {
        vector::VectorPath p;
        p.MoveTo({22, 50 + dy});
        p.LineTo({158, 50 + dy});
        p.LineTo({158, 22 + dy});
        p.LineTo({236, 64 + dy});
        p.LineTo({158, 106 + dy});
        p.LineTo({158, 78 + dy});
        p.LineTo({22, 78 + dy});
        p.Close();
        return p;
    };
    c.Fill(arrow(6), vector::Rgba8{60, 40, 30, 70});
    c.Stroke(arrow(0), vector::Rgba8{255, 255, 255, 255}, 14);
    c.Fill(arrow(0), vector::Rgba8{255, 122, 89, 255});
    // The pivot's 0.06 of 256 is x = 15.4, about where the outlined tail begins: the path starts
    // at 22 and half of the 14-wide stroke reaches out to 15.
    return engine::render::Sprite::Create(TextureFromPixels(c.Pixels()), {0.06f, 0.5f}, 100.0f);
}

void PeelHint::LateUpdate() {
    const bool touching = engine::Input::GetMouseButton(0);
    // Only the children are switched; this object stays active, so its LateUpdate can bring them
    // back once the finger lifts.
    for (engine::Transform* child : GetTransform()->Children())
        if (child->GetGameObject()->ActiveSelf() == touching) child->GetGameObject()->SetActive(!touching);
}

}  // namespace Game::Scene
