#pragma once
// Photographs the finished picture of a level, stores it as "Level_<index>.png" in the
// persistent data folder (the level select's miniature) and hands the image over. The
// photograph is taken at once; its file is encoded over the next frames, ROWS_PER_FRAME
// rows a frame, and written whole (a save still running when the next one starts or the
// camera goes is finished on the spot).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/PngBandEncoder.h"
#include "engine/render/Sprite.h"

namespace Game::Gameplay::Snapshot {

class SnapShotCamera : public engine::Behaviour {
public:
    static constexpr float ORTHOGRAPHIC_SIZE = 12.0f;
    // About a millisecond of encoding a frame; the 866 rows take 14 frames.
    static constexpr int ROWS_PER_FRAME = 64;

    int32_t LastSnapIndex = -1;
    std::shared_ptr<engine::render::Sprite> LastSnapSprite;
    // The level LastSnapSprite is of: its file is written. Both are let go when the next
    // photograph starts and set once that one's file is (LastSnapIndex moves on at the start).
    int32_t LastSnapSpriteIndex = -1;

    // The level select's AddLevelToUpdate(index, sprite).
    std::function<void(int32_t index, std::shared_ptr<engine::render::Sprite> sprite)> _addLevelToUpdate;
    engine::Vector2Int _snapSize{666, 866};

    void DoSnapShot(int32_t levelIndex);
    static std::string GetFileName(int32_t index);
    engine::Routine Snap(int32_t index);

    engine::render::Camera* CameraComponent() const { return _cameraComponent.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct PendingSave {
        PendingSave(std::shared_ptr<engine::render::Texture2D> t, int32_t index)
            : texture(t), encoder(std::move(t)), levelIndex(index) {}
        std::shared_ptr<engine::render::Texture2D> texture;
        engine::render::PngBandEncoder encoder;
        int32_t levelIndex;
    };
    void FinishPendingSave();
    // Writes the finished file and hands the snapshot over; false when it could not.
    bool Store(PendingSave& save);

    std::unique_ptr<PendingSave> _pending;
    engine::Ref<engine::render::Camera> _cameraComponent;
    int32_t _levelIndex = 0;
};

}  // namespace Game::Gameplay::Snapshot
