#include "game/gameplay/snapshot/SnapShotCamera.h"

#include <limits>

#include "engine/core/FileBytes.h"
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
    // A snapshot still being saved is finished first: it is that level's miniature.
    FinishPendingSave();
    // The last photograph is in its file by now: held on while this one is taken, two were
    // alive at once at the level's end, the heaviest moment of a level for memory.
    LastSnapSprite.reset();
    LastSnapSpriteIndex = -1;
    LastSnapIndex = levelIndex;
    _levelIndex = levelIndex;
    StopAllRoutines();
    StartRoutine(Snap(levelIndex));
}

void SnapShotCamera::OnDestroy() { FinishPendingSave(); }

void SnapShotCamera::FinishPendingSave() {
    if (!_pending) return;
    _pending->encoder.Encode(std::numeric_limits<int>::max());
    Store(*_pending);
}

bool SnapShotCamera::Store(PendingSave& save) {
    // Taken out first: whatever happens, this save is over.
    std::unique_ptr<PendingSave> done = std::move(_pending);
    const std::string folder = Core::GameEngineConstants::SnapShotsPath();
    const std::string fileName = GetFileName(save.levelIndex);
    std::string error;
    std::vector<uint8_t> bytes = save.encoder.TakeBytes();
    if (bytes.empty()) error = save.encoder.Error().empty() ? "PNG encoding failed" : save.encoder.Error();
    if (error.empty()) engine::WriteFileBytes(folder + fileName, bytes, &error);
    if (!error.empty()) {
        engine::Log::Error("Couldn't save " + fileName + " in " + folder + ": " + error);
        return false;
    }
    LastSnapSprite = engine::render::Sprite::Create(save.texture, {0.5f, 0.5f});
    LastSnapSpriteIndex = save.levelIndex;
    engine::Log::Info("Saved " + fileName + " in " + folder + " path");
    // Memory is reference counted here: the previous snapshot went when this one was
    // started (DoSnapShot lets LastSnapSprite go), so there is nothing left to collect.
    if (_addLevelToUpdate) _addLevelToUpdate(save.levelIndex, LastSnapSprite);
    return true;
}

engine::Routine SnapShotCamera::Snap(int32_t index) {
    FinishPendingSave();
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

    // The photograph is taken in this frame; the file is encoded a band of rows a frame
    // (at once it took a frame of its own at every level's end) and written whole.
    _pending = std::make_unique<PendingSave>(texture, index);
    _pending->encoder.Encode(ROWS_PER_FRAME);
    co_await engine::NextFrame();
    // The camera stays on until the frame after, as it always has: the screen's frame of
    // the photograph is drawn with it.
    if (engine::render::Camera* c = _cameraComponent.Get()) c->SetEnabled(false);
    while (_pending && !_pending->encoder.Encode(ROWS_PER_FRAME)) co_await engine::NextFrame();
    if (_pending) Store(*_pending);
}

}  // namespace Game::Gameplay::Snapshot
