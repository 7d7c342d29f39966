#include "game/gameplay/snapshot/SnapShotCamera.h"

#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"
#include "game/core/GameEngineConstants.h"
#include "game/gameplay/snapshot/CameraCapture.h"

namespace Game::Gameplay::Snapshot {

void SnapShotCamera::Awake() {
    _cameraComponent.Reset(GetComponent<engine::render::Camera>());
    if (engine::render::Camera* cam = _cameraComponent.Get()) {
        cam->orthographic = true;
        cam->SetOrthographicSize(ORTHOGRAPHIC_SIZE);
    }
}

std::string SnapShotCamera::GetFileName(int32_t index) { return "Level_" + std::to_string(index) + ".png"; }

void SnapShotCamera::DoSnapShot(int32_t levelIndex) {
    LastSnapIndex = levelIndex;
    _levelIndex = levelIndex;
    StopAllRoutines();
    StartRoutine(Snap(levelIndex));
}

engine::Routine SnapShotCamera::Snap(int32_t index) {
    engine::render::Camera* cam = _cameraComponent.Get();
    if (!cam) {
        engine::Log::Error("SnapShotCamera has no camera");
        co_return;
    }
    cam->SetEnabled(true);
    std::shared_ptr<engine::render::Texture2D> texture;
    {
        engine::FrameTrace::Scope mark("snapshot capture");
        texture = CaptureCamera(*cam, _snapSize.x, _snapSize.y);
    }
    if (!texture) {
        engine::Log::Error("SnapShotCamera: bad snapshot size");
        cam->SetEnabled(false);
        co_return;
    }

    const std::string folder = Core::GameEngineConstants::SnapShotsPath();
    const std::string fileName = GetFileName(_levelIndex);
    std::string error;
    if (!texture->WritePNGFile(folder + fileName, &error)) {
        engine::Log::Error("Couldn't save " + fileName + " in " + folder + ": " + error);
        cam->SetEnabled(false);
        co_return;
    }
    LastSnapSprite = engine::render::Sprite::Create(texture, {0.5f, 0.5f});
    engine::Log::Info("Saved " + fileName + " in " + folder + " path");

    co_await engine::NextFrame();

    if (engine::render::Camera* c = _cameraComponent.Get()) c->SetEnabled(false);
    // Memory is reference counted here: the previous snapshot went when LastSnapSprite
    // was replaced, so there is nothing left to collect.
    if (_addLevelToUpdate) _addLevelToUpdate(index, LastSnapSprite);
}

}  // namespace Game::Gameplay::Snapshot
