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
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Compositor.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderTexture.h"

namespace engine::render {

class Camera;
class Renderer;
class SpriteMask;

struct RenderStats {
    bool fullRedraw = false;
    long damagedPixels = 0;   // framebuffer pixels recomposed this frame
    int itemsDrawn = 0;       // draw items composited (all targets)
    int camerasDrawn = 0;
    long targetPixelsDrawn = 0;  // pixels recomposed in cameras' own targets
};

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
    // Damage larger than this share of the framebuffer redraws everything.
    float fullRedrawThreshold = 0.6f;
    // Long runs of masked renderers on the screen (paint blobs) keep their composed
    // layer from frame to frame: renderers added on top are drawn onto it, other changes
    // recompose it where they happened. Off: every run is composed afresh where drawn.
    bool cacheLayers = true;
    static constexpr int CACHED_RUN_MIN_MEMBERS = 8;
    // Drops the kept layers and the compositor's transformed sprites (cold caches).
    void ClearCaches();

    const RenderStats& LastStats() const { return _stats; }
    Compositor& GetCompositor() { return _compositor; }
    // Bytes held by rasterised text (shared by every runtime), and the most it may hold.
    static size_t TextCacheBytes();
    size_t TextCacheBudget() const { return _compositor.CacheBudget() / 4; }

    // --- registration, by the components themselves ---
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void Register(SpriteMask* m);
    void Unregister(SpriteMask* m);
    void Register(Camera* c);
    void Unregister(Camera* c);
    const std::vector<Camera*>& Cameras() const { return _cameras; }

    struct PrevRecord {
        int64_t id;
        RectInt bounds;
        uint64_t signature;
    };
    // Cameras with a target of at most this many pixels keep their last image and
    // recompose only what changed when they render again.
    static constexpr long RETAINED_TARGET_PIXELS = 512 * 512;

private:
    struct Entry;
    struct CameraState;
    struct OverlayState;
    struct MaskInfo;
    struct Pass;
    struct RunLayer;
    void PrepareRunLayers(Pass& pass);

    void BuildPass(Camera& camera, int width, int height, Pass& pass);
    void DrawPass(const Pass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack);
    // Entries [begin, end) of the pass, within rect, without clearing.
    void DrawEntries(const Pass& pass, pixman_image_t* dst, const RectInt& rect, size_t begin, size_t end);
    void DrawCoverage(const Pass& pass, const std::vector<int>& masks, pixman_image_t* a8, const RectInt& rect);
    void DrawList(const render::DrawList& list, const Affine2D& toRaster, pixman_image_t* dst, const RectInt& rect,
                  Vector2Int origin);
    void RunAfterRender(Camera& camera, RenderTexture* target);
    // Damage of a pass against the camera's state (which is then updated); false when
    // the whole target must be drawn.
    // Adds what changed since the state's last pass to `region` (a vector of RectInt)
    // and records this pass in the state.
    void CollectDamage(const Pass& pass, CameraState& state, bool full, void* region);
    // The rectangles to recompose: the damage merged into a few, or the whole target
    // when that is most of it.
    std::vector<RectInt> DamageRects(void* region, int width, int height, bool full);
    std::shared_ptr<Texture2D> CutoffTexture(const Sprite& sprite, float cutoff);

    Runtime& _runtime;
    int _systemId = 0;
    std::unique_ptr<RenderTexture> _framebuffer;
    std::vector<Renderer*> _renderers;
    std::vector<SpriteMask*> _masks;
    std::vector<Camera*> _cameras;
    std::vector<std::weak_ptr<Overlay>> _overlays;
    uint64_t _sequence = 0;
    Compositor _compositor;
    RenderStats _stats;
    bool _forceFull = true;
    std::unordered_map<int64_t, std::unique_ptr<CameraState>> _cameraStates;
    std::unordered_map<uint64_t, std::unique_ptr<OverlayState>> _overlayStates;
    std::unordered_map<int64_t, std::unique_ptr<CameraState>> _targetStates;
    std::unordered_map<uint64_t, std::unique_ptr<RunLayer>> _runLayers;
    uint64_t _frame = 0;
    std::vector<int64_t> _lastCameraOrder;
    // A mask's coverage image, kept while the mask's own texture lives: each level brings
    // new stage shapes, and entries of freed shapes would otherwise pile up.
    struct CutoffEntry {
        uint64_t version;
        std::shared_ptr<Texture2D> texture;
        std::weak_ptr<const Texture2D> source;
    };
    std::unordered_map<uint64_t, CutoffEntry> _cutoffCache;
    pixman_image_t* _scratch = nullptr;
    pixman_image_t* _coverage = nullptr;
};

}  // namespace engine::render
