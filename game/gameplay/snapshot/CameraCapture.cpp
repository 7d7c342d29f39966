#include "game/gameplay/snapshot/CameraCapture.h"

#include "engine/core/FrameTrace.h"
#include "engine/render/RenderTexture.h"

namespace Game::Gameplay::Snapshot {

std::shared_ptr<engine::render::Texture2D> CaptureCamera(engine::render::Camera& camera, int width, int height) {
    using namespace engine::render;
    if (width <= 0 || height <= 0) return nullptr;
    engine::FrameTrace::Scope mark("camera capture");
    auto target = RenderTexture::Create(width, height, 24);
    {
        engine::FrameTrace::Scope render("camera capture: render");
        RenderInto(camera, target);
    }
    // Photographs are drawn, saved or copied, never edited: the target's pixels become
    // the photograph's, one copy of them at any time.
    return target->MoveToTexture();
}

void RenderInto(engine::render::Camera& camera, const std::shared_ptr<engine::render::RenderTexture>& target) {
    camera.SetTargetTexture(target);
    camera.Render();
    camera.SetTargetTexture(nullptr);
    engine::render::RenderTexture::SetActive(nullptr);
}

}  // namespace Game::Gameplay::Snapshot
