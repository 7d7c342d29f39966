#pragma once
// The renderer of a runtime (Runtime::GetService<RenderSystem>()). Each frame, in the
// Render phase, it draws the enabled cameras in ascending depth: cameras with a target
// texture into it, the others into the screen framebuffer (Screen::Width x Height),
// then the screen overlays in ascending sorting order. Then each camera's after-render
// callbacks run with its target active.
//
// Inside a camera, renderers are drawn by sorting layer, order in layer, distance to the
// camera (farther first), then enabling order. Renderers with a mask interaction are
// drawn in runs that share the same applicable masks: a run is composed on its own and
// then put down through the union of the masks' coverage (or its complement).
//
// The framebuffer keeps the last frame: what changed since (renderers added, removed,
// moved, recoloured, re-sorted; masks; overlay items; cameras) makes a damaged region
// and only that region is recomposed. A camera change or a large damage redraws all.
// The frame uses a PassCollector (what each camera draws), a DamageTracker (what changed),
// RunLayers (kept layers of masked runs), a Backdrop (what lies beneath a large change on
// top), a PassDrawer (compositing) and a TextCache.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Compositor.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Overlay.h"
#include "engine/render/PassDrawer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RunLayers.h"
#include "engine/render/TextCache.h"

namespace engine::render {

class Camera;
class Renderer;
class SpriteMask;

class RenderSystem : public RuntimeService {
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // The current runtime's render system (created on first use).
    static RenderSystem& Get();
    static RenderSystem* Find();

    // The screen framebuffer; resized to the screen at each frame.
    RenderTexture& Framebuffer() { return *_framebuffer; }

    // Creates an overlay drawn over the cameras; it stays until the returned pointer is
    // released.
    std::shared_ptr<Overlay> CreateOverlay(int sortingOrder);

    // One frame: cameras, overlays, after-render callbacks. Called in the Render phase.
    void RenderFrame();
    // Draws one camera into its target now, in full.
    void RenderCamera(Camera& camera);
    // The next frame recomposes the whole framebuffer.
    void InvalidateAll() { _forceFull = true; }
    // Damage larger than this share of the framebuffer redraws everything. Compositing
    // only inside the damage costs little more per pixel than a whole redraw (the game
    // replay at 1080 x 2340 ran faster at every percentile with 1.0 than with 0.6).
    float fullRedrawThreshold = 0.9f;
    // Runs of masked renderers on the screen (paint blobs, a sheet seen outside its hole)
    // keep their composed layer, already masked, from frame to frame: renderers added on
    // top are drawn onto it, other changes recompose it where they happened. Off: every
    // run is composed afresh where drawn.
    bool cacheLayers = true;
    // Frames whose damage comes mostly from something large changing on top of a still
    // scene (a dim fading over the world, a card growing over the easel) are recomposed
    // from a kept copy of what lies beneath it (see Backdrop). Off: every damaged pixel
    // is composed from the bottom.
    bool keepBackdrop = true;
    size_t BackdropBytes() const { return _backdrop.Bytes(); }
    // Drops the kept layers and the compositor's transformed sprites (cold caches).
    void ClearCaches();

    const RenderStats& LastStats() const { return _stats; }
    Compositor& GetCompositor() { return _compositor; }
    // Bytes held by rasterised text, and the most it may hold.
    size_t TextCacheBytes() const { return _text.Bytes(); }
    size_t TextCacheBudget() const { return TextCache::BudgetFor(_compositor.CacheBudget()); }

    // --- registration, by the components themselves ---
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void Register(SpriteMask* m);
    void Unregister(SpriteMask* m);
    void Register(Camera* c);
    void Unregister(Camera* c);
    const std::vector<Camera*>& Cameras() const { return _cameras; }

    // Cameras with a target of at most this many pixels keep their last image and
    // recompose only what changed when they render again.
    static constexpr long RETAINED_TARGET_PIXELS = 512 * 512;

private:
    // A small target's last image and pass.
    struct RetainedTarget {
        PassRecord record;
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
    };
    void RunAfterRender(Camera& camera, RenderTexture* target);
    // What lies beneath the split, and above it, within r.
    // Moves the screen's pixels along where the scroll says (before anything is drawn).
    void ScrollAlong(const DamageTracker::Scroll& scroll);
    void DrawBeneath(const std::vector<RenderPass>& passes, const std::vector<std::shared_ptr<Overlay>>& overlays,
                     const Backdrop::Split& at, pixman_image_t* dst, const RectInt& r);
    void DrawAbove(const std::vector<RenderPass>& passes, const std::vector<std::shared_ptr<Overlay>>& overlays,
                   const Backdrop::Split& at, pixman_image_t* dst, const RectInt& r);

    Runtime& _runtime;
    int _systemId = 0;
    std::unique_ptr<RenderTexture> _framebuffer;
    std::vector<Renderer*> _renderers;
    std::vector<SpriteMask*> _masks;
    std::vector<Camera*> _cameras;
    std::vector<std::weak_ptr<Overlay>> _overlays;
    uint64_t _sequence = 0;
    Compositor _compositor;
    TextCache _text;
    RenderStats _stats;
    PassDrawer _drawer{_compositor, _text, _stats};
    DamageTracker _damage;
    RunLayers _runLayers;
    Backdrop _backdrop;
    bool _forceFull = true;
    std::unordered_map<int64_t, RetainedTarget> _targets;
    uint64_t _frame = 0;
};

}  // namespace engine::render
