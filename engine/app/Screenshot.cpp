/*
 * Hooks PNG captures of the screen framebuffer onto the app's frame-end or shutdown event, as the
 * options ask. The mode is settled once at install time, and a periodic capture takes precedence
 * over a single frame.
 */
#include "engine/app/Screenshot.h"

#include <cstdio>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

namespace engine::app {
namespace {

void Write(const std::string& path) {
    render::RenderTexture* fb = render::RenderTexture::ScreenTarget();
    if (!fb) {
        Log::Error("Screenshot: no framebuffer");
        return;
    }
    std::string error;
    if (!fb->ToTexture()->WritePNGFile(path, &error))
        Log::Error("Screenshot failed: " + error);
    else
        Log::Info("Screenshot written: " + path);
}

}  // namespace

void InstallScreenshots(App& app) {
    const Options& o = app.GetOptions();
    if (o.screenshot.empty()) return;
    // The handlers run after this call has returned, so they capture copies of the path and the
    // number, not references.
    const std::string target = o.screenshot;
    if (o.every > 0) {
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
        const long every = o.every;
        app.OnFrameEnd.Add([target, every](long frame) {
            if (frame % every != 0) return;
            char name[32];
            // Zero padding makes the names sort in frame order: frame 30 becomes frame_000030.png.
            std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
            Write((std::filesystem::path(target) / name).string());
        });
        return;
    }
    if (o.atFrame >= 0) {
        const long at = o.atFrame;
        app.OnFrameEnd.Add([target, at](long frame) {
            if (frame == at) Write(target);
        });
    } else {
        app.OnShutdown.Add([target] { Write(target); });
    }
}

}  // namespace engine::app
