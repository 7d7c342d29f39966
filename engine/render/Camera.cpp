/*
 * Derives a camera's mapping between world, target pixels and viewport from its position, half
 * height and target size, and enters or removes it in the RenderSystem as it is enabled or
 * disabled. World conversions go through WorldToPixels or its inverse, and the viewport ones chain
 * through screen points. Nothing is cached, so a moved camera or a new target shows in the next
 * call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine::render {

Camera::Camera() = default;

Camera::~Camera() {
    if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

void Camera::OnEnable() {
    if (Runtime::Current()) RenderSystem::Get().Register(this);
}

void Camera::OnDisable() {
    if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

// The floor keeps WorldToPixels from dividing by zero; NaN fails the comparison and ends at the
// floor too.
void Camera::SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight > 1e-6f ? halfHeight : 1e-6f; }

void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }

int Camera::PixelWidth() const { return _target ? _target->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return _target ? _target->Height() : Screen::Height(); }
float Camera::Aspect() const { return float(PixelWidth()) / float(std::max(1, PixelHeight())); }

void Camera::Render() { RenderSystem::Get().RenderCamera(*this); }

Affine2D Camera::WorldToPixels() const {
    Vector3 c = GetTransform()->Position();
    float ppu = float(PixelHeight()) / (2.0f * _orthographicSize);
    // The offsets put the camera's position at the target's centre: half height 5 on 1000 rows
    // gives ppu 100, and a camera at y = 2 gives 500 - 200 = 300, so world y 2 lands on 200 + 300
    // = 500.
    return {ppu, 0, 0, ppu, float(PixelWidth()) * 0.5f - c.x * ppu, float(PixelHeight()) * 0.5f - c.y * ppu};
}

Rect Camera::ViewRect() const {
    Vector3 c = GetTransform()->Position();
    float h = _orthographicSize, w = h * Aspect();
    return {c.x - w, c.y - h, 2 * w, 2 * h};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector2 p = WorldToPixels().Apply({world.x, world.y});
    return {p.x, p.y, world.z - GetTransform()->Position().z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Vector2 p = WorldToPixels().Inverse().Apply({screen.x, screen.y});
    // Screen z is a distance from the camera, so adding the camera's z undoes WorldToScreenPoint's
    // subtraction.
    return {p.x, p.y, GetTransform()->Position().z + screen.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / float(PixelWidth()), s.y / float(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * float(PixelWidth()), v.y * float(PixelHeight()), v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Camera* Camera::Main() {
    auto* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : rs->Cameras()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
        // Kept only as a fallback: a tagged camera later in the list still wins.
        if (!first) first = c;
    }
    return first;
}

}  // namespace engine::render
