// The engine's demonstration scenes, with the engine's options:
//   stencil_examples --demo render|ui [--headless --size WxH --frames N --screenshot F ...]
#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/app/SdlWindowBackend.h"
#include "examples/render/PaintDemo.h"
#include "examples/ui/UiDemo.h"

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    auto options = engine::app::ParseOptions(argc, argv, error, help);
    if (!options) {
        std::fprintf(help ? stdout : stderr, "%s\n", error.c_str());
        if (help) std::printf("  --demo render|ui      the scene to show (default: render)\n");
        return help ? 0 : 2;
    }
    // --demo is ours: the engine keeps options it does not know, with their values.
    std::string demo = "render";
    const auto& extra = options->extra;
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--demo") demo = extra[i + 1];
    if (demo != "render" && demo != "ui") {
        std::fprintf(stderr, "stencil_examples: unknown demo '%s' (render or ui)\n", demo.c_str());
        return 2;
    }
    engine::app::RegisterSdlWindowBackend("Engine examples");
    engine::render::PaintDemo::RegisterScene();
    engine::ui::UiDemo::RegisterScene();
    engine::app::App app(*options);
    if (!app.Init(error)) {
        std::fprintf(stderr, "stencil_examples: %s\n", error.c_str());
        return 1;
    }
    return app.Run(demo == "render" ? "RenderDemo" : "UiDemo");
}
