#pragma once
// A render target: premultiplied a8r8g8b8 pixels that cameras and draw lists render
// into. The screen framebuffer is one too. The "active" target is the one ReadPixels
// reads from: a camera's target while its after-render callbacks run, whatever was made
// active with SetActive, else the screen.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine::render {

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 0);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Depth is accepted for callers that ask for it; 2D compositing has no use for it.
    int DepthBits() const { return _depthBits; }
    // New size; the content becomes transparent black.
    void Resize(int width, int height);
    void Clear(Color32 color);

    // Premultiplied pixel at (x, y), bottom-left origin; 0 outside.
    uint32_t PixelPremultiplied(int x, int y) const;
    Color32 GetPixel32(int x, int y) const { return Unpremultiply(PixelPremultiplied(x, y)); }
    // PNG of the content (straight alpha).
    std::vector<uint8_t> EncodeToPNG() const;
    // A texture holding a copy of the content.
    std::shared_ptr<Texture2D> ToTexture(TextureFormat format = TextureFormat::RGBA8) const;
    // The content handed over to an unreadable texture without a copy (a photograph);
    // this target is left 1 x 1 and transparent.
    std::shared_ptr<Texture2D> MoveToTexture();

    pixman_image_t* Image() const { return _image; }
    uint32_t* Data() { return _pixels.data(); }
    const uint32_t* Data() const { return _pixels.data(); }
    int StrideWords() const { return _width; }
    uint64_t Uid() const { return _uid; }

    // --- temporary targets, reused from a pool ---
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    static int PooledCount();

    // --- the active target ---
    // nullptr makes the screen active again.
    static void SetActive(RenderTexture* rt);
    // The active target: the one set, else the screen; nullptr when neither exists.
    static RenderTexture* Active();
    // The screen framebuffer, registered by the render system.
    static void SetScreen(RenderTexture* screen);
    static RenderTexture* ScreenTarget();

private:
    void Allocate();
    int _width, _height, _depthBits;
    std::vector<uint32_t> _pixels;
    pixman_image_t* _image = nullptr;
    uint64_t _uid;
};

}  // namespace engine::render
