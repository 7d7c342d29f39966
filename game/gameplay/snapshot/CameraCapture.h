#pragma once
// Renders a camera into a fresh target of the given size and hands its pixels to a new
// (unreadable) texture: the photograph step shared by the snapshot, the share picture and the
// peel photographs.
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

namespace Game::Gameplay::Snapshot {

// Null for a size that is not positive. The camera's own target is cleared afterwards
// and the screen is the active target again.
std::shared_ptr<engine::render::Texture2D> CaptureCamera(engine::render::Camera& camera, int width, int height);

// Renders the camera into `target` (all of it, or the camera's draw rectangle) in the same
// way; the target keeps the pixels.
void RenderInto(engine::render::Camera& camera, const std::shared_ptr<engine::render::RenderTexture>& target);

}  // namespace Game::Gameplay::Snapshot
