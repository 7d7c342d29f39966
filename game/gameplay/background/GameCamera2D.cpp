/*
 * Fits an orthographic camera to the device screen and converts between screen and world. Refresh
 * picks the half-height, and the zoom and world rectangle are worked out from what the camera then
 * holds, so they follow the latest Refresh. Without a camera the queries return neutral values.
 */
#include "game/gameplay/background/GameCamera2D.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Transform.h"

namespace Game::Gameplay::Background {

void GameCamera2D::Awake() { Refresh(); }

void GameCamera2D::Refresh() {
    DeviceResolution = {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    engine::render::Camera* cam = _camera.Get();
    if (!cam) return;
    float size = DEFAULT_ORTHOGRAPHIC_SIZE;
    if (_minimumVisibleWidth > 0 && DeviceResolution.x > 0 && DeviceResolution.y > 0) {
        float aspect = DeviceResolution.x / DeviceResolution.y;
        // The visible width is 2 * size * aspect, so this is the half-height that just shows the
        // minimum width. A minimum of 12 on a 1000 x 2500 screen has aspect 0.4 and gives 12 / 0.8
        // = 15 instead of 12.18.
        size = std::max(size, _minimumVisibleWidth / (2.0f * aspect));
    }
    cam->SetOrthographicSize(size);
    // Cameras drawing layers of their own over the main view follow its framing.
    for (auto* child : cam->GetGameObject()->GetComponentsInChildren<engine::render::Camera>(true))
        child->SetOrthographicSize(size);
}

float GameCamera2D::ZoomFactor() const {
    engine::render::Camera* cam = _camera.Get();
    return cam ? cam->OrthographicSize() / DEFAULT_ORTHOGRAPHIC_SIZE : 1.0f;
}

engine::render::Rect GameCamera2D::WorldRect() const {
    engine::render::Camera* cam = _camera.Get();
    if (!cam) return {};
    float h = cam->OrthographicSize() * 2.0f;
    float w = cam->Aspect() * h;
    engine::Vector3 p = cam->GetTransform()->Position();
    return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

engine::Vector3 GameCamera2D::ScreenToWorld(const engine::Vector2& screen) const {
    engine::render::Camera* cam = _camera.Get();
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

}  // namespace Game::Gameplay::Background
