/*
 * Owns the pixel buffer that pixman draws into, plus a process-wide pool of temporary targets and
 * two raw pointers for the active and screen targets. Each target keeps its pixels in a vector and
 * wraps them in a pixman image that borrows that memory, so whatever replaces the vector must go
 * through Allocate. Sizes are clamped to at least 1 x 1. Temporaries go from GetTemporary to
 * ReleaseTemporary and stay in the pool in between.
 */
#include "engine/render/RenderTexture.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace engine::render {
namespace {
std::atomic<uint64_t> g_rtUid{1};
RenderTexture* g_active = nullptr;
RenderTexture* g_screen = nullptr;

// The pool holds its own reference, so a temporary stays alive after its user lets go of it, until
// trimming erases the entry.
struct PoolEntry {
    std::shared_ptr<RenderTexture> rt;
    bool inUse;
};
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}
// Free temporaries kept for reuse; older ones are dropped beyond this.
constexpr size_t MAX_FREE_TEMPORARIES = 8;
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(std::max(1, width)), _height(std::max(1, height)), _depthBits(depthBits), _uid(g_rtUid++) {
    Allocate();
}

// The global pointers own nothing; clearing them here keeps Active and ScreenTarget from returning
// a destroyed target.
RenderTexture::~RenderTexture() {
    if (_image) pixman_image_unref(_image);
    if (g_active == this) g_active = nullptr;
    if (g_screen == this) g_screen = nullptr;
}

void RenderTexture::Allocate() {
    if (_image) pixman_image_unref(_image);
    // The assign may move the storage the old image pointed at, which is why the image is released
    // before and created again after. The stride is in bytes, four per pixel.
    _pixels.assign(size_t(_width) * _height, 0);
    _image = pixman_image_create_bits(PIXMAN_a8r8g8b8, _width, _height, _pixels.data(), _width * 4);
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    Allocate();
}

void RenderTexture::Clear(Color32 color) { std::fill(_pixels.begin(), _pixels.end(), Premultiply(color)); }

uint32_t RenderTexture::PixelPremultiplied(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    // Rows are stored top first while y counts from the bottom: with a height of 4, y = 0 reads
    // row 3.
    return _pixels[size_t(_height - 1 - y) * _width + x];
}

std::shared_ptr<Texture2D> RenderTexture::ToTexture(TextureFormat format) const {
    auto t = Texture2D::Create(_width, _height, format);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) t->SetPixel32(x, y, GetPixel32(x, y));
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> RenderTexture::MoveToTexture() {
    const int w = _width, h = _height;
    if (_image) pixman_image_unref(_image);
    // Nulled so that Allocate below does not release the same image a second time.
    _image = nullptr;
    std::vector<uint32_t> pixels = std::move(_pixels);
    _width = _height = 1;
    Allocate();
    return Texture2D::FromPremultiplied(w, h, std::move(pixels));
}

std::vector<uint8_t> RenderTexture::EncodeToPNG() const { return ToTexture()->EncodeToPNG(); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    auto& pool = Pool();
    for (auto& e : pool) {
        // Only an exact size is reused, and it is cleared because the last user's pixels are still
        // in it.
        if (!e.inUse && e.rt->Width() == width && e.rt->Height() == height) {
            e.inUse = true;
            e.rt->Clear({});
            return e.rt;
        }
    }
    auto rt = Create(width, height, depthBits);
    pool.push_back({rt, true});
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    auto& pool = Pool();
    auto it = std::find_if(pool.begin(), pool.end(), [&](const PoolEntry& e) { return e.rt == rt; });
    if (it == pool.end()) {
        Log::Warning("RenderTexture.ReleaseTemporary: not a temporary render texture");
        return;
    }
    if (g_active == rt.get()) g_active = nullptr;
    // Moved to the back so that the oldest free ones go first.
    PoolEntry e = *it;
    // The entry was copied out first because the erase below destroys the original.
    e.inUse = false;
    pool.erase(it);
    pool.push_back(e);
    // In-use entries neither count nor get erased. With nine free, the one nearest the front goes
    // and eight stay; a caller still holding that target keeps it alive.
    size_t free = std::count_if(pool.begin(), pool.end(), [](const PoolEntry& p) { return !p.inUse; });
    for (auto i = pool.begin(); free > MAX_FREE_TEMPORARIES && i != pool.end();) {
        if (!i->inUse) {
            i = pool.erase(i);
            --free;
        } else {
            ++i;
        }
    }
}

int RenderTexture::PooledCount() { return static_cast<int>(Pool().size()); }

void RenderTexture::SetActive(RenderTexture* rt) { g_active = rt; }
RenderTexture* RenderTexture::Active() { return g_active ? g_active : g_screen; }
void RenderTexture::SetScreen(RenderTexture* screen) { g_screen = screen; }
RenderTexture* RenderTexture::ScreenTarget() { return g_screen; }

}  // namespace engine::render
