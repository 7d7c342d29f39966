#pragma once
// What the game's scene tests share: a fresh temporary data folder with both preference
// stores opened in it, the resource folder (the build's baked content or one the test
// fills), a launch of the real scene "Main" in the in-process harness, and the clean-up
// that leaves nothing behind for the next test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Input.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/gameplay/picture/PictureFile.h"
#include "game/scene/MainScene.h"
#include "game/sdk/Vantor.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace scene_test {

namespace fs = std::filesystem;

// The build's baked resource folder when it holds `probe`, else empty (the caller skips
// or writes its own content). STENCIL_ASSETS names the folder itself, STENCIL_BINARY_DIR
// the build folder with its "assets".
inline fs::path BakedAssets(const std::string& probe = "Game/Levels_0/Level_0.json") {
    for (const char* var : {"STENCIL_ASSETS", "STENCIL_BINARY_DIR"}) {
        const char* v = std::getenv(var);
        if (!v) continue;
        fs::path p = std::string(var) == "STENCIL_ASSETS" ? fs::path(v) : fs::path(v) / "assets";
        if (fs::exists(p / probe)) return p;
    }
    return fs::exists(fs::path("assets") / probe) ? fs::path("assets") : fs::path();
}

// A one-stage picture file for a level's "Picture" (an id or a resource path), so that
// a test's hand-written level is playable; kept when the test has written one already.
inline void WritePlayablePicture(const fs::path& assets, const std::string& picture) {
    const fs::path file = assets / (Game::Gameplay::Picture::PictureFile::ResourcePath(picture) + ".json");
    if (fs::exists(file)) return;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << R"({"Name": ")" << picture << R"(", "Canvas": [500, 650], "Stages": [{"Color": "#d04040",
        "ExtraColorType": "Red", "Paths": [{"D": "M50 50 H450 V600 H50 Z"}]}]})";
}

// A temporary folder for one test: `Data` is the persistent data folder (both preference
// stores open there), `Assets` the resource root.
struct TestFolders {
    fs::path Root, Data, Assets;

    // `dataSub`: the data sit in Root/"data" rather than Root itself. `assets` empty: a
    // fresh Root/"assets" for the test to fill.
    void Open(const std::string& prefix, bool dataSub = true, const fs::path& assets = {}) {
        engine::Log::SetStderrEnabled(false);
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Data = dataSub ? Root / "data" : Root;
        Assets = assets.empty() ? Root / "assets" : assets;
        fs::create_directories(Data);
        if (assets.empty()) fs::create_directories(Assets);
        engine::Application::SetPersistentDataPath(Data);
        engine::io::ProtectedPrefs::Open(Data);
        engine::io::StoredPrefs::Open(Data);
        engine::Resources::SetRoot(Assets);
    }
    // After the harness is gone: resources unloaded, stores closed, the folder removed.
    void Close() {
        engine::Resources::UnloadAll();
        engine::io::ProtectedPrefs::Close();
        engine::io::StoredPrefs::Close();
        std::error_code ec;
        if (!Root.empty()) fs::remove_all(Root, ec);
        engine::Log::SetStderrEnabled(true);
    }
};

// A launch of the scene "Main". Tests set MainScene::BeforeStartUp() before launching.
class SceneTest : public ::testing::Test {
protected:
    // A new harness (a new process, as far as the game can tell) with the scene loaded
    // and one frame run.
    void LaunchScene(int width = 1080, int height = 1920) {
        harness.reset();
        engine::Resources::UnloadAll();
        Game::Scene::MainScene::Register();
        harness = std::make_unique<engine::app::Harness>(width, height);
        ASSERT_TRUE(harness->LoadScene("Main"));
        harness->Step();
    }
    // The scene, its start-up hook and the services' process-wide state go.
    void CloseScene() {
        harness.reset();
        Game::Scene::MainScene::BeforeStartUp().Clear();
        vantor::Vantor::Reset();
    }

    Game::Core::GameEngine* Engine() { return Game::Core::GameEngine::Instance(); }
    Game::Core::GameStatesManager* States() { return Game::Core::GameStatesManager::Instance(); }
    std::string StateName() {
        auto* s = States() ? States()->CurrentState() : nullptr;
        return s ? s->Name() : std::string("(none)");
    }
    // Names of the canvases up on a master canvas, comma separated.
    static std::string Visible(BUI::UIMasterCanvas* master) {
        std::string out;
        for (auto* c : master->FindVisibleCanvases()) out += (out.empty() ? "" : ",") + c->CanvasName();
        return out;
    }
    // A tap on the middle of a UI object (overlay canvases work in pixels, y up).
    void TapObject(engine::GameObject* go) {
        auto c = engine::ui::GetRect(go)->WorldRect().Center();
        harness->Tap(c.x, static_cast<float>(engine::Screen::Height()) - c.y);
    }

    TestFolders folders;
    std::unique_ptr<engine::app::Harness> harness;
};

}  // namespace scene_test
