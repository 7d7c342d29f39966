#pragma once
// The painting scene's own pieces (camera, canvas, easel, background, spray can, peel,
// hints, snapshot cameras) built alone in the harness, with a fresh data folder, the
// baked art when the build has it, and an engine component holding the run's game data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "game/core/GameData.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"
#include "game/scene/gameplay/GameplayPieces.h"
#include "game/gameplay/picture/SortingLayers.h"
#include "tests/game/support/SceneFixture.h"

namespace pieces_test {

inline std::filesystem::path BakedAssets() { return scene_test::BakedAssets("Game/Art"); }

class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::Gameplay::Picture::SortingLayers::Register();  // as the game does before its scene
        folders.Open("pieces-test", true, BakedAssets());
        root = folders.Root;
        Haptics::ClearCalls();
        engine::Input::Reset();
    }
    void TearDown() override {
        harness.reset();
        engine::Input::Reset();
        folders.Close();
    }

    // A fresh runtime at this screen size with every piece built and one frame run.
    void Build(int width = 1080, int height = 2340) {
        harness.reset();
        harness = std::make_unique<engine::app::Harness>(width, height);
        engine::GameObject* go = engine::GameObject::Create("GameEngine");
        engine = go->AddComponent<Game::Core::GameEngine>();
        engine->_gameData = std::make_shared<Game::Core::GameData>();
        SetLevel(0);
        pieces = Game::Scene::BuildGameplayPieces(Game::Scene::GameplayLayout::LoadDefault());
        pieces.WireInto(*engine);
        harness->Step();
    }
    void SetLevel(int index) {
        engine->_gameData->CurrentLevel = std::make_shared<Game::Core::Level>("Level_" + std::to_string(index));
    }
    static void SetVibration(bool on) { PrefsManager::Vibrations::Set_VibrationsEnabled(on); }

    engine::render::Camera& MainCamera() { return *pieces.Camera->CameraComponent(); }
    // World point -> the harness's touch coordinates (pixels from the top-left).
    engine::Vector2 Touch(engine::Vector2 world) {
        engine::Vector3 s = MainCamera().WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, static_cast<float>(engine::Screen::Height()) - s.y};
    }
    void Press(engine::Vector2 world) {
        engine::Vector2 t = Touch(world);
        harness->Press(t.x, t.y);
    }
    void Move(engine::Vector2 world) {
        engine::Vector2 t = Touch(world);
        harness->Move(t.x, t.y);
    }
    engine::Vector3 CanvasMin() const { return pieces.Canvas->CanvasMinPosition(); }
    engine::Vector3 CanvasMax() const { return pieces.Canvas->CanvasMaxPosition(); }
    engine::Vector3 CanvasCenter() const { return pieces.Canvas->CanvasCenterPosition(); }
    int Count(HapticType type) const {
        int n = 0;
        for (HapticType t : Haptics::Calls()) n += t == type;
        return n;
    }

    scene_test::TestFolders folders;
    std::filesystem::path root;
    std::unique_ptr<engine::app::Harness> harness;
    Game::Core::GameEngine* engine = nullptr;
    Game::Scene::GameplayPieces pieces;
};

}  // namespace pieces_test
