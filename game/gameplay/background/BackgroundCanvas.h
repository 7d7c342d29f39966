#pragma once
// The paintable canvas area: the bounding box of its collider is what every painting
// piece treats as "inside the canvas", and Setup measures its size in screen pixels
// (the size of the peel photographs and the share picture).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

namespace Game::Gameplay::Background {

class GameCamera2D;

class BackgroundCanvas : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider2D> _collider;
    // When set, the pixel size is measured through this camera at creation: the peel
    // photographs and the share picture need the canvas's size on the screen, which the
    // measuring camera (drawing into its small grid target) cannot tell.
    engine::Ref<GameCamera2D> _screenCamera;

    int32_t ObjectWidth_Pixel = 0;
    int32_t ObjectHeight_Pixel = 0;

    engine::Vector3 CanvasMinPosition() const;
    engine::Vector3 CanvasMaxPosition() const;
    engine::Vector3 CanvasCenterPosition() const;

    // Pixel size of the box as `camera` maps it: each corner's screen coordinate is
    // truncated before the difference is taken.
    void Setup(const engine::render::Camera& camera);

    // The canvas of the loaded scene (the first one found), or null.
    static BackgroundCanvas* Main();

protected:
    void Awake() override;
};

}  // namespace Game::Gameplay::Background
