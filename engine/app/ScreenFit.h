#pragma once
// The framebuffer for a page in the browser: the game is portrait, so a page wider than
// MAX_ASPECT (a phone turned sideways) gets a portrait framebuffer for its height,
// letterboxed; its pixels per CSS pixel are the device pixel ratio capped by the render
// scale, and the whole stays under a pixel budget that the CPU renderer draws at 60 fps.
namespace engine::app {

struct FramebufferFit {
    int width = 0, height = 0;
    double pixelsPerCssPixel = 1;
};

constexpr double MAX_PORTRAIT_ASPECT = 0.75;               // width / height
constexpr double DEFAULT_RENDER_SCALE = 2.0;               // pixels per CSS pixel at most
constexpr double MAX_FRAMEBUFFER_PIXELS = 1280.0 * 720.0;  // the budget

FramebufferFit FitFramebuffer(double cssWidth, double cssHeight, double devicePixelRatio, double renderScale,
                              double maxPixels = MAX_FRAMEBUFFER_PIXELS);

}  // namespace engine::app
