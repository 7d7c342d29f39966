#pragma once
// The SDL window backend. On the desktop: portrait and resizable (450 x 975 logical
// pixels unless --size says otherwise), HiDPI aware; the framebuffer keeps the window's
// initial pixel size and is presented scaled to fit, letterboxed, with vsync. In the
// browser (WebWindowBackend) the window is the page's canvas. The mouse (and touches,
// which SDL turns into mouse events for the first finger only) drive the primary pointer
// in framebuffer pixels.
#include <string>

#include "engine/app/Backend.h"
#include "engine/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine::app {

class SdlWindowBackend : public Backend {
public:
    explicit SdlWindowBackend(std::string title) : _title(std::move(title)) {}
    ~SdlWindowBackend() override;
    bool Init(const Options& options, std::string& error) override;
    void PollEvents() override;
    void Present() override;
    bool IsHeadless() const override { return false; }
    bool PacesFrames() const override { return _vsync; }

protected:
    // The window's size in logical pixels before it opens.
    virtual void InitialWindowSize(const Options& options, int& width, int& height);
    // Sets the screen (framebuffer) size once the window is open and after each change
    // of the window's size. The desktop keeps the initial pixel size.
    virtual void SizeScreen(bool initial);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;

private:
    struct Box {
        int x, y, w, h;
    };
    // Where the framebuffer goes in the window's output pixels: as large as fits, centred.
    Box Letterbox() const;
    // Window coordinates (logical, y down) -> framebuffer pixels (y up).
    Vector2 ToFramebuffer(int x, int y) const;

    std::string _title;
    SDL_Texture* _texture = nullptr;
    int _texW = 0, _texH = 0;
    bool _vsync = false;
    bool _initialised = false;
};

// Makes the SDL window, with this title, the backend of App (call once from main): the
// desktop window natively, the page's canvas in the browser.
void RegisterSdlWindowBackend(const std::string& title);

}  // namespace engine::app
