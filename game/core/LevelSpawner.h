#pragma once
// Places the picture of a level in the scene when play starts, at the spawner's own
// position with no rotation.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Game::Core {

class Level;

class LevelSpawner : public engine::Behaviour {
public:
    // Builds the object template of a level's picture. Until the picture pieces exist
    // it makes an empty object named after the picture.
    std::function<engine::ObjectTemplate(const Level&)> PictureTemplate;

    // Remembers the level and returns the root of the picture spawned for it.
    engine::GameObject* FreshSpawn(std::shared_ptr<Level> level);
    // Destroys the picture spawned last, if it still exists.
    void CleanUp();

    const std::shared_ptr<Level>& LastLevel() const { return _level; }
    engine::GameObject* LastPicture() const { return _levelGO.Get(); }

private:
    std::shared_ptr<Level> _level;
    engine::Ref<engine::GameObject> _levelGO;
};

}  // namespace Game::Core
