#pragma once
// Photographs the finished picture of a level, stores it as "Level_<index>.png" in the
// persistent data folder (the level select's miniature) and hands the image over.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace Game::Gameplay::Snapshot {

class SnapShotCamera : public engine::Behaviour {
public:
    static constexpr float ORTHOGRAPHIC_SIZE = 12.0f;

    int32_t LastSnapIndex = -1;
    std::shared_ptr<engine::render::Sprite> LastSnapSprite;

    // The level select's AddLevelToUpdate(index, sprite).
    std::function<void(int32_t index, std::shared_ptr<engine::render::Sprite> sprite)> _addLevelToUpdate;
    engine::Vector2Int _snapSize{666, 866};

    void DoSnapShot(int32_t levelIndex);
    static std::string GetFileName(int32_t index);
    engine::Routine Snap(int32_t index);

    engine::render::Camera* CameraComponent() const { return _cameraComponent.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::render::Camera> _cameraComponent;
    int32_t _levelIndex = 0;
};

}  // namespace Game::Gameplay::Snapshot
