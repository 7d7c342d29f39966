/*
 * Opens the SDL window, turns its events into Input and Application calls, and shows the
 * framebuffer drawn on the CPU. Init has to succeed first, since the other steps use the window
 * and renderer it creates. Present copies the framebuffer into a streaming texture, and that
 * texture's size drives Letterbox. Letterbox both places the picture and lets ToFramebuffer undo
 * the placement for the mouse, so the two agree after a resize.
 */
#include "engine/app/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

namespace engine::app {
namespace {
constexpr int DEFAULT_WIDTH = 450, DEFAULT_HEIGHT = 975;
}  // namespace

// Goes in reverse order of creation, as the texture depends on the renderer and the renderer on
// the window. Each is tested because Init may have stopped halfway.
SdlWindowBackend::~SdlWindowBackend() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowBackend::InitialWindowSize(const Options& options, int& w, int& h) {
    w = options.width > 0 ? options.width : DEFAULT_WIDTH;
    h = options.height > 0 ? options.height : DEFAULT_HEIGHT;
    // A window larger than the display is shrunk, keeping the portrait aspect.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && h > usable.h - 40 && usable.h > 200) {
        // The width must be worked out first, while h still holds the old height. With 800 usable
        // pixels, 450 x 975 becomes 350 x 760.
        w = w * (usable.h - 40) / h;
        h = usable.h - 40;
    }
}

void SdlWindowBackend::SizeScreen(bool initial) {
    if (!initial) return;
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    Screen::SetSize(pw, ph);
    float ddpi = 0;
    // Scaled by output pixels per window unit: 96 with a 900-pixel output for a window 450 wide
    // gives 192.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi * pw / float(w));
}

bool SdlWindowBackend::Init(const Options& options, std::string& error) {
    // Without this hint, the click that gives the window focus would not also arrive as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Set only after success, so the destructor doesn't shut down a subsystem this object never
    // started.
    _initialised = true;
    int w = DEFAULT_WIDTH, h = DEFAULT_HEIGHT;
    InitialWindowSize(options, w, h);
    _window = SDL_CreateWindow(_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        error = SDL_GetError();
        return false;
    }
#ifndef __EMSCRIPTEN__
    // Every frame is drawn on the CPU already: presenting it through the window system's
    // shared memory costs a copy, where setting up a GPU renderer (or SDL's GPU-backed
    // window surface) first costs a third of a second under a software GL and more than a
    // frame on most drivers, before the player sees anything. SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose another. (The browser
    // keeps its canvas's accelerated renderer, paced by the page's animation frames.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
#endif
    // The first attempt in the browser; on the desktop, the fallback when the software renderer
    // could not be made.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    // Asked of the renderer actually obtained, because the attempts above differ in vsync.
    // PacesFrames reports the result.
    if (SDL_GetRendererInfo(_renderer, &info) == 0) _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SizeScreen(true);
    // SDL reads this hint when a texture is created, so it has to be set before Present makes one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return true;
}

void SdlWindowBackend::PollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SizeScreen(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) Input::FeedPress(ToFramebuffer(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT) Input::FeedRelease(ToFramebuffer(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION: Input::FeedMove(ToFramebuffer(ev.motion.x, ev.motion.y)); break;
            case SDL_KEYDOWN:
                // Repeats are dropped, so holding a key counts once. The codes from F1 to F12 are
                // consecutive, which makes the subtraction give 1 to 12.
                if (!ev.key.repeat && ev.key.keysym.sym >= SDLK_F1 && ev.key.keysym.sym <= SDLK_F12)
                    OnFunctionKey(static_cast<int>(ev.key.keysym.sym - SDLK_F1) + 1);
                break;
            default: break;
        }
    }
}

void SdlWindowBackend::Present() {
    render::RenderTexture* fb = render::RenderTexture::ScreenTarget();
    if (!fb) return;
    if (!_texture || fb->Width() != _texW || fb->Height() != _texH) {
        if (_texture) SDL_DestroyTexture(_texture);
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fb->Width(),
                                     fb->Height());
        if (!_texture) {
            Log::Error(std::string("SDL texture: ") + SDL_GetError());
            return;
        }
        // The copy replaces what is behind it, whatever alpha the framebuffer holds.
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        _texW = fb->Width();
        _texH = fb->Height();
    }
    // The last argument is the length of a row in bytes: four per pixel, with no padding between
    // rows.
    SDL_UpdateTexture(_texture, nullptr, fb->Data(), fb->Width() * 4);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    // Blackens the bars around the picture, which the copy below does not cover.
    SDL_RenderClear(_renderer);
    Box box = Letterbox();
    SDL_Rect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(_renderer, _texture, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

SdlWindowBackend::Box SdlWindowBackend::Letterbox() const {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    int fw = std::max(1, _texW), fh = std::max(1, _texH);
    // The smaller ratio is the one at which both sides fit. A 450 x 975 framebuffer in a 1000 x
    // 975 output gets scale 1 and bars of 275 pixels left and right.
    double s = std::min(double(ow) / fw, double(oh) / fh);
    int w = int(fw * s + 0.5), h = int(fh * s + 0.5);
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

// Converts window units to output pixels, which differ on HiDPI displays, then removes the
// letterbox offset and scale, and flips y last. Nothing is clamped, so a point in the bars gives
// coordinates outside the framebuffer.
Vector2 SdlWindowBackend::ToFramebuffer(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    float px = x * float(ow) / float(ww), py = y * float(oh) / float(wh);
    Box box = Letterbox();
    // Until Present has made a texture its size is 0, and the screen size stands in.
    int fw = std::max(1, _texW ? _texW : Screen::Width()), fh = std::max(1, _texH ? _texH : Screen::Height());
    float fx = (px - box.x) * float(fw) / float(std::max(1, box.w));
    float fy = (py - box.y) * float(fh) / float(std::max(1, box.h));
    return {fx, float(fh) - fy};
}

}  // namespace engine::app
