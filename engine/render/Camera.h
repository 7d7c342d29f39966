#pragma once
// An orthographic camera looking along +z. It frames 2 * OrthographicSize world units
// vertically around its position; the width follows the aspect of its target (its
// render texture, else the screen). Enabled cameras are drawn each frame in ascending
// depth; Render() draws one at once (also when disabled). After drawing, the camera's
// AfterRender event runs and so do OnPostRender of components on its object that
// implement IPostRenderHandler; meanwhile the camera's target is the active one.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/render/Affine2D.h"
#include "engine/render/RenderTexture.h"

namespace engine::render {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera;

class IPostRenderHandler {
public:
    virtual ~IPostRenderHandler() = default;
    virtual void OnPostRender(Camera& camera) = 0;
};

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    bool orthographic = true;  // only orthographic projection is drawn
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    // Bit i set: render layer i is drawn.
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target);

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // Renders into the target texture (or the screen framebuffer) now.
    void Render();
    // Render() into a target texture draws only this rectangle of it (target pixels, rows
    // from the top) and leaves the rest as it was: a photograph too big to take in one
    // frame is taken a band of rows a frame, each band the pixels a whole render gives.
    const std::optional<RectInt>& DrawRect() const { return _drawRect; }
    void SetDrawRect(std::optional<RectInt> rect) { _drawRect = rect; }

    // Screen points are target pixels, origin bottom-left; z is the distance in front of
    // the camera. Viewport points run 0..1 over the view.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // World (x, y) -> target pixels with y up.
    Affine2D WorldToPixels() const;
    // The world rectangle the camera sees.
    Rect ViewRect() const;

    Event<Camera&> AfterRender;

    static Camera* Main();  // the enabled camera on an object tagged "MainCamera", else the first enabled

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    float _orthographicSize = 5.0f;
    std::shared_ptr<RenderTexture> _target;
    std::optional<RectInt> _drawRect;
    uint64_t _sequence = 0;
};

}  // namespace engine::render
