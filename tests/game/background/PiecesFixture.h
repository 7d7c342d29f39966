#pragma once
// The painting scene's own pieces (camera, canvas, easel, background, spray can, peel,
// hints, snapshot cameras) built alone in the harness, with a fresh data folder, the
// baked art when the build has it, and an engine component holding the run's game data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Camera.h"
#include "game/core/GameData.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"
#include "game/scene/gameplay/GameplayPieces.h"

namespace pieces_test {

inline std::filesystem::path BakedAssets() {
    for (const char* var : {"STENCIL_ASSETS", "STENCIL_BINARY_DIR"}) {
        const char* v = std::getenv(var);
        if (!v) continue;
        std::filesystem::path p = std::string(var) == "STENCIL_ASSETS" ? std::filesystem::path(v)
                                                                         : std::filesystem::path(v) / "assets";
        if (std::filesystem::exists(p / "Game/Art")) return p;
    }
    return {};
}

class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "pieces-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "data");
        engine::Application::SetPersistentDataPath(root / "data");
        engine::io::ProtectedPrefs::Open(root / "data");
        engine::io::StoredPrefs::Open(root / "data");
        std::filesystem::path assets = BakedAssets();
        engine::Resources::SetRoot(assets.empty() ? root : assets);
        Haptics::ClearCalls();
        engine::Input::Reset();
    }
    void TearDown() override {
        harness.reset();
        engine::Input::Reset();
        engine::Resources::UnloadAll();
        engine::io::ProtectedPrefs::Close();
        engine::io::StoredPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        engine::Log::SetStderrEnabled(true);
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

    std::filesystem::path root;
    std::unique_ptr<engine::app::Harness> harness;
    Game::Core::GameEngine* engine = nullptr;
    Game::Scene::GameplayPieces pieces;
};

}  // namespace pieces_test
