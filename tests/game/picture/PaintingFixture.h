#pragma once
// A small painting scene in the harness: the main camera, the measuring camera with the
// coverage measurement, the paint pools and the paint layer, laid out over the canvas
// as the game's scene does (canvas centred on the origin).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/paint/PaintLayer.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/picture/SortingLayers.h"
#include "game/scene/pictures/PaintingSceneSetup.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace painting_test {

using Game::Scene::Pictures::PictureTemplates;

// The baked content of this build, or empty.
inline std::filesystem::path BakedAssets() {
    const char* binary = std::getenv("STENCIL_BINARY_DIR");
    std::filesystem::path assets = binary ? std::filesystem::path(binary) / "assets" : std::filesystem::path();
    if (assets.empty() || !std::filesystem::exists(assets / "Game/Pictures")) return {};
    return assets;
}

struct PaintingScene {
    explicit PaintingScene(int width = 472, int height = 1024, int paintPool = 50)
        : harness(std::make_unique<engine::app::Harness>(width, height)) {
        Game::Gameplay::Picture::SortingLayers::Register();  // as the game does before its scene
        if (auto assets = BakedAssets(); !assets.empty()) engine::Resources::SetRoot(assets);
        using namespace engine;
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->GetTransform()->SetPosition({0, 0, -10});
        mainCamera = camGo->AddComponent<render::Camera>();
        mainCamera->SetOrthographicSize(PictureTemplates::CAMERA_HALF_HEIGHT);
        mainCamera->backgroundColor = Color(0.99f, 0.91f, 0.78f, 1);
        mainCamera->cullingMask = Game::Scene::Pictures::PaintingSceneSetup::MAIN_VIEW_LAYERS;
        Game::Scene::Pictures::PaintingSceneSetup::AddMiniStencilCamera(*mainCamera);

        auto setup = Game::Scene::Pictures::PaintingSceneSetup::Install({0, 0, 0}, paintPool);
        measuringCamera = setup.MeasuringCamera;
        paint = setup.PaintSystemEngine;
        pooler = setup.ObjectPooler;
        layer = setup.PaintLayer;

        auto& links = Game::Gameplay::GameplayLinks::Get();
        links.CurrentTemplateColor = Color(0.86f, 0.18f, 0.27f, 1);
    }

    engine::app::Harness& H() { return *harness; }
    Game::Gameplay::GameplayLinks& Links() { return Game::Gameplay::GameplayLinks::Get(); }

    std::unique_ptr<engine::app::Harness> harness;
    engine::render::Camera* mainCamera = nullptr;
    engine::render::Camera* measuringCamera = nullptr;
    Game::Gameplay::Paint::PaintSystemEngine* paint = nullptr;
    Game::Gameplay::Paint::ObjectPooler* pooler = nullptr;
    Game::Gameplay::Paint::PaintLayer* layer = nullptr;
};

}  // namespace painting_test
