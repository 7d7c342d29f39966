#pragma once
// The level catalogue: loads a level by index from the folder of the level order in
// force (read at each call), and reads back finished levels' snapshots. Stateless.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/ILevel.h"

namespace Game::Core {
class Level;
}

namespace engine::render {
class Sprite;
class Texture2D;
}  // namespace engine::render

namespace Game::Core {

class LevelsManager {
public:
    // The resource path of a level in an order: "Game/Levels_<0|1>/Level_<index>".
    static std::string LevelResourcePath(int order, int32_t index);
    // The snapshot file of a level: SnapShotsPath + "Level_<index>.png".
    static std::string SnapshotFilePath(int32_t index);

    std::shared_ptr<ILevel> GetLevelByIndex(int32_t index) const;
    template <typename T>
    std::shared_ptr<T> GetLevelByIndex(int32_t index) const {
        return std::dynamic_pointer_cast<T>(GetLevelByIndex(index));
    }
    std::shared_ptr<ILevel> GetNextLevel(const ILevel& level) const { return GetLevelByIndex(level.Index() + 1); }
    template <typename T>
    std::shared_ptr<T> GetNextLevel(const ILevel& level) const {
        return GetLevelByIndex<T>(level.Index() + 1);
    }

    // The first level from `index` up to the last that loads, for callers that start
    // play: a damaged or missing level is skipped, with one error line for the levels
    // passed over. Null (also logged) when none from there on loads.
    std::shared_ptr<Level> GetPlayableLevel(int32_t index) const;

    // The snapshot of a finished level as a sprite of the whole image, pivot at its
    // centre, reduced to the size the level select shows it at. Null when the level was
    // never finished (no file) or the file is damaged.
    std::shared_ptr<engine::render::Sprite> GetLevelMiniature(int32_t index) const;
    // A photograph reduced to the level select's thumbnail size: a full snapshot per
    // button would hold some 4 MB per finished level.
    static std::shared_ptr<engine::render::Sprite> MakeMiniature(const engine::render::Texture2D& photo);
    // The level select's thumbnail spans this share of the screen width.
    static constexpr float MINIATURE_SCREEN_FRACTION = 200.0f / 1080.0f;
};

}  // namespace Game::Core
