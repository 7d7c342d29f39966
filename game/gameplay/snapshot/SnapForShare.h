#pragma once
// Photographs the canvas at its on-screen pixel size for the share button and hands the
// picture to the share sheet.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

namespace Game::Gameplay::Background {
class BackgroundCanvas;
}

namespace Game::Gameplay::Snapshot {

class SnapForShare : public engine::Behaviour {
public:
    static constexpr float ORTHOGRAPHIC_SIZE = 6.96f;

    bool FinishedSnap = false;
    // Unset: the scene's canvas.
    engine::Ref<Background::BackgroundCanvas> _canvas;
    // The share plug-in; unset: the platform's share sheet with the picture as PNG.
    std::function<void(const std::shared_ptr<engine::render::Texture2D>& picture)> _share;

    engine::Routine SnapTexture();
    std::shared_ptr<engine::render::Texture2D> GetPicture() const { return _screenShotPart; }
    void Clear();

    engine::render::Camera* CameraComponent() const { return _cameraComponent.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::render::Camera> _cameraComponent;
    std::shared_ptr<engine::render::Texture2D> _screenShot;
    std::shared_ptr<engine::render::Texture2D> _screenShotPart;
};

}  // namespace Game::Gameplay::Snapshot
