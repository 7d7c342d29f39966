// The engine's demonstration scenes, with the engine's options:
//   stencil_examples [--demo render|ui] [--headless --size WxH --frames N --screenshot F ...]
#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/app/SdlWindowBackend.h"
#include "examples/render/PaintDemo.h"
#include "examples/ui/UiDemo.h"

int main(int argc, char** argv) {
    // Added before the command line is parsed, so the parser knows the option; the predicate
    // accepts just the two names.
    engine::app::AddOption({"--demo", "NAME", "render (the default) or ui",
                            [](const std::string& v) { return v == "render" || v == "ui"; }});
    int exitCode = 0;
    auto options = engine::app::ParseCommandLine(argc, argv, exitCode);
    // No options means stop here, with whatever code the parser left in exitCode.
    if (!options) return exitCode;
    engine::app::RegisterSdlWindowBackend("Engine examples");
    engine::render::PaintDemo::RegisterScene();
    engine::ui::UiDemo::RegisterScene();

    std::string error;
    engine::app::App app(*options);
    if (!app.Init(error)) {
        std::fprintf(stderr, "stencil_examples: %s\n", error.c_str());
        return 1;
    }
    // The names must match those passed to Runtime::RegisterScene by the two RegisterScene calls
    // above.
    return app.Run(options->Value("--demo", "render") == "ui" ? "UiDemo" : "RenderDemo");
}
