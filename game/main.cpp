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
    // On the heap, deleted once Run returns: in the browser Run hands the frames to the
    // page and unwinds this stack instead of returning (WebAssembly exceptions run the
    // destructors on the way), and the app has to outlive it.
    auto* app = new engine::app::App(*options);
    if (!app->Init(error)) {
        std::fprintf(stderr, "stencil: %s\n", error.c_str());
        delete app;
        return 1;
    }
    const int code = app->Run("Main");
    delete app;
    return code;
}
