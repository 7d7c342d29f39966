#pragma once
// A painting scene on its own, without the game's states: the main camera, an easel with
// the blank canvas, a level's picture with its first stencil pinned and a spray of paint
// through the hole. The benchmarks and the screenshot tool build it.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/scene/pictures/PaintingSceneSetup.h"

namespace Game::Scene::Pictures {

struct PaintingDemo {
    struct Settings {
        std::string Picture = "Game/Pictures/mushroom";
        int PaintPoolSize = 300;
        unsigned Seed = 1;
    };

    engine::render::Camera* MainCamera = nullptr;
    PaintingSceneSetup Painting;
    Gameplay::Picture::PictureController* Picture = nullptr;
    engine::Vector3 CanvasCenter{0, 0, 0};

    // Builds the scene into the current runtime at the current screen size and starts the
    // picture (its first mini stencil pins about 2.75 s later).
    static PaintingDemo Build(const Settings& settings);

    // Ends the current stage the way the gameplay state does (reveal, paint off, next
    // stencil); false on the last stage. The next stencil pins about 1 s later.
    bool AdvanceStage();
    // Sprays the stage with pattern `index` of its family (patterns from the baked
    // extra colours).
    void UsePattern(int index);

    // One blob of paint at a world point, as the spray lands it.
    engine::GameObject* SprayAt(engine::Vector2 world);
    // A point inside the current stage's shape (or the canvas when it has none).
    engine::Vector2 RandomPointInStage() const;
};

}  // namespace Game::Scene::Pictures
