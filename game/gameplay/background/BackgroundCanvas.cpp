/*
 * Reports the paintable area as the world box of one collider and measures that box in screen
 * pixels. On waking it looks up the collider if none is wired, then refreshes the screen camera
 * before measuring through it, because the pixel size depends on that camera's view size. Without
 * a collider the corner and centre queries return the origin.
 */
#include "game/gameplay/background/BackgroundCanvas.h"

#include "engine/core/Runtime.h"
#include "game/gameplay/background/GameCamera2D.h"

namespace Game::Gameplay::Background {

void BackgroundCanvas::Awake() {
    if (!_collider) _collider.Reset(GetComponent<engine::BoxCollider2D>());
    if (GameCamera2D* screen = _screenCamera.Get()) {
        screen->Refresh();
        if (engine::render::Camera* cam = screen->CameraComponent()) Setup(*cam);
    }
}

engine::Vector3 BackgroundCanvas::CanvasMinPosition() const {
    if (!_collider) return {0, 0, 0};
    engine::Vector2 m = _collider->Bounds().min;
    return {m.x, m.y, 0};
}

engine::Vector3 BackgroundCanvas::CanvasMaxPosition() const {
    if (!_collider) return {0, 0, 0};
    engine::Vector2 m = _collider->Bounds().max;
    return {m.x, m.y, 0};
}

engine::Vector3 BackgroundCanvas::CanvasCenterPosition() const {
    if (!_collider) return {0, 0, 0};
    engine::Vector2 c = _collider->Bounds().Center();
    return {c.x, c.y, 0};
}

void BackgroundCanvas::Setup(const engine::render::Camera& camera) {
    engine::Vector3 lo = camera.WorldToScreenPoint(CanvasMinPosition());
    engine::Vector3 hi = camera.WorldToScreenPoint(CanvasMaxPosition());
    // Truncating each corner first can differ from truncating the difference: 10.6 and 20.5 give
    // 20 - 10 = 10, not 9.
    ObjectWidth_Pixel = static_cast<int32_t>(hi.x) - static_cast<int32_t>(lo.x);
    ObjectHeight_Pixel = static_cast<int32_t>(hi.y) - static_cast<int32_t>(lo.y);
}

BackgroundCanvas* BackgroundCanvas::Main() { return engine::FindObjectOfType<BackgroundCanvas>(true); }

}  // namespace Game::Gameplay::Background
