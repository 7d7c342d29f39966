/*
 * Builds a level's picture at the spawner's position and keeps a reference to it for CleanUp. One
 * picture is tracked, so CleanUp has to run before the next FreshSpawn, or the spawner loses hold
 * of the earlier picture.
 */
#include "game/core/LevelSpawner.h"

#include "engine/core/FrameTrace.h"
#include "engine/core/Transform.h"
#include "game/core/Level.h"

namespace Game::Core {

engine::GameObject* LevelSpawner::FreshSpawn(std::shared_ptr<Level> level) {
    _level = std::move(level);
    if (!_level) return nullptr;
    engine::FrameTrace::Scope mark("level spawn");
    engine::ObjectTemplate t;
    if (PictureTemplate) t = PictureTemplate(*_level);
    if (!t) {
        // The name is copied into the template, which then does not depend on the level's
        // lifetime.
        std::string name = _level->Picture;
        t = [name] { return engine::GameObject::Create(name); };
    }
    engine::GameObject* go = engine::Instantiate(t, GetTransform()->Position(),
                                                 engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    _levelGO.Reset(go);
    return go;
}

void LevelSpawner::CleanUp() {
    if (engine::GameObject* go = _levelGO.Get()) engine::Object::Destroy(go);
}

}  // namespace Game::Core
