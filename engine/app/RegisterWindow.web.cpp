// The browser's window: the page's canvas, through SDL's Emscripten back end. The page's
// style sheet sizes the canvas (the whole screen); SDL keeps its backing store at the
// device's pixel ratio and reports size changes, on which the framebuffer is refitted
// (ScreenFit) and the screens re-lay out. SDL turns the first finger into the mouse and
// ignores the others while it is down.
#include <SDL.h>
#include <emscripten/html5.h>

#include "engine/app/ScreenFit.h"
#include "engine/app/SdlWindowBackend.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine::app {
namespace {

constexpr const char* CANVAS = "#canvas";

class WebWindowBackend : public SdlWindowBackend {
public:
    using SdlWindowBackend::SdlWindowBackend;

protected:
    void InitialWindowSize(const Options& options, int& w, int& h) override {
        _renderScale = options.renderScale;
        double cw = 0, ch = 0;
        emscripten_get_element_css_size(CANVAS, &cw, &ch);
        w = cw > 0 ? int(cw) : 390;
        h = ch > 0 ? int(ch) : 844;
    }

    void SizeScreen(bool initial) override {
        double cw = 0, ch = 0;
        emscripten_get_element_css_size(CANVAS, &cw, &ch);
        FramebufferFit fit = FitFramebuffer(cw, ch, emscripten_get_device_pixel_ratio(), _renderScale);
        if (!initial && fit.width == Screen::Width() && fit.height == Screen::Height()) return;
        Screen::SetSize(fit.width, fit.height);
        // A CSS pixel is about a 160-dpi point on phones.
        Screen::SetDpi(float(160.0 * fit.pixelsPerCssPixel));
        Log::Info("Screen " + std::to_string(fit.width) + "x" + std::to_string(fit.height) + " for a page of " +
                  std::to_string(int(cw)) + "x" + std::to_string(int(ch)) + " CSS pixels");
    }

private:
    double _renderScale = 0;
};

}  // namespace

void RegisterSdlWindowBackend(const std::string& title) {
    SetWindowBackendFactory([title] { return std::make_unique<WebWindowBackend>(title); });
}

}  // namespace engine::app
