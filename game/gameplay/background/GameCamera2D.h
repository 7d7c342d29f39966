#pragma once
// The main camera of the painting scene: every touch-to-world conversion goes through it,
// and it remembers the screen size the peel effect is scaled by.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Rect.h"
#include "game/gameplay/background/WorldLayout.h"

namespace Game::Gameplay::Background {

class GameCamera2D : public engine::Behaviour {
public:
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = WorldLayout::CAMERA_HALF_HEIGHT;

    engine::Ref<engine::render::Camera> _camera;
    // The narrowest width the camera must show (the canvas and a margin); a screen narrower
    // than that widens the view instead of cutting the canvas. 0 turns it off.
    float _minimumVisibleWidth = 0.0f;

    engine::render::Camera* CameraComponent() const { return _camera.Get(); }
    engine::Vector2 DeviceResolution{0, 0};
    // World rectangle the camera sees.
    engine::render::Rect WorldRect() const;
    // How much the view was widened for a narrow screen (1 on every usual phone).
    float ZoomFactor() const;

    // The screen point at the camera's depth (z is the camera's own z).
    engine::Vector3 ScreenToWorld(const engine::Vector2& screen) const;

    // Reads the screen size and fits the view (and that of the cameras below the main
    // one, which draw over it); also called when the screen changes.
    void Refresh();

protected:
    void Awake() override;
};

}  // namespace Game::Gameplay::Background
