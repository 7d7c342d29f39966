// The game's executable: its options added to the engine's, the scene registered, the loop run.
#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/SdlWindowBackend.h"
#include "game/core/GameOptions.h"
#include "game/scene/MainScene.h"

int main(int argc, char** argv) {
    Game::Core::GameOptions::Register();
    int exitCode = 0;
    auto options = engine::app::ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    // The scene "Main" is built in code.
    Game::Scene::MainScene::Register();
    engine::app::RegisterSdlWindowBackend("Stencil");

    std::string error;
    engine::app::App app(*options);
    if (!app.Init(error)) {
        std::fprintf(stderr, "stencil: %s\n", error.c_str());
        return 1;
    }
    return app.Run("Main");
}
