#pragma once
// The painting pieces of the scene, as scene data would lay them out: the measuring
// camera framing the canvas at the 50 : 65 aspect (it sees the logic shapes, the paint
// and the pattern, and the paint's shape mask), the coverage measurement, the paint and
// smoke pools, and the paint layer over the canvas. The scene "Main" and the demos call
// Install once.
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/paint/PaintLayer.h"
#include "game/gameplay/paint/PaintSystemEngine.h"

namespace Game::Scene::Pictures {

struct PaintingSceneSetup {
    // Logic shapes and the measuring copy of the kept paint 8, live paint and pattern 9,
    // the paint's shape mask 12.
    static constexpr uint32_t MEASURING_LAYERS = (1u << 8) | (1u << 9) | (1u << 12);
    // The main view: everything but the logic shapes, the overlay sheets and mini
    // stencils (11) and the peel photograph's overlay; the kept paint's tiles are on 10
    // with the stencil sheets. The overlay sheet's hole would otherwise reveal a later
    // stage's whole pattern, so the mini stencils get a camera of their own on top.
    static constexpr uint32_t MAIN_VIEW_LAYERS = ~((1u << 8) | (1u << 11) | (1u << 13));
    static constexpr uint32_t MINI_STENCIL_LAYERS = 1u << 11;

    engine::render::Camera* MeasuringCamera = nullptr;
    Gameplay::Paint::PaintSystemEngine* PaintSystemEngine = nullptr;
    Gameplay::Paint::ObjectPooler* ObjectPooler = nullptr;
    Gameplay::Paint::PaintLayer* PaintLayer = nullptr;

    // A camera drawing the mini stencils over the main view, following it.
    static engine::render::Camera* AddMiniStencilCamera(engine::render::Camera& mainCamera);

    // Builds the pieces around a canvas centred on `canvasCenter` and registers them in
    // the painting links. The smoke pool uses `smokeTemplate` when given (the player's
    // own puff), else a plain puff.
    static PaintingSceneSetup Install(engine::Vector3 canvasCenter, int paintPoolSize = 300,
                                      const engine::ObjectTemplate& smokeTemplate = {});
};

}  // namespace Game::Scene::Pictures
