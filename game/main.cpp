// The game's executable: parses the options, registers the scenes and runs the loop.
#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/SdlWindowBackend.h"
#include "engine/core/Runtime.h"
#include "game/scene/MainScene.h"

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    auto options = engine::app::ParseOptions(argc, argv, error, help);
    if (!options) {
        std::fprintf(help ? stdout : stderr, "%s\n", error.c_str());
        if (!help) std::fprintf(stderr, "%s", engine::app::Usage().c_str());
        return help ? 0 : 2;
    }
    // The scene "Main" is built in code.
    Game::Scene::MainScene::Register();

    engine::app::RegisterSdlWindowBackend("Stencil");

    engine::app::App app(*options);
    if (!app.Init(error)) {
        std::fprintf(stderr, "stencil: %s\n", error.c_str());
        return 1;
    }
    return app.Run("Main");
}
