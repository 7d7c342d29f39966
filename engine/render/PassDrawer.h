#pragma once
// Draws a collected pass (or part of it) into a pixman image within a rectangle: plain
// renderers straight onto the target, masked runs composed on their own (or taken from
// their kept layer) and put down through the union of their masks' coverage or its
// complement. Also draws a draw list (overlays, single renderers).
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Compositor.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextCache.h"

namespace engine::render {

class PassDrawer {
public:
    PassDrawer(Compositor& compositor, TextCache& text, RenderStats& stats)
        : _compositor(compositor), _text(text), _stats(stats) {}

    // Clears `rect` as the camera asks (or to transparent black with clearBlack) and
    // draws every entry over it; from the last entry that hides all of `rect` when one
    // does (nothing beneath it shows, the clear neither).
    void DrawPass(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack);
    // The last entry of the pass whose opaque pixels cover all of `rect` (a plain sprite,
    // not in a kept layer, its texture opaque there and drawn upright), or NONE.
    static constexpr size_t NONE = ~size_t(0);
    static size_t Occluder(const RenderPass& pass, const RectInt& rect);
    // Entries [begin, end) of the pass, within rect, without clearing.
    void DrawEntries(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, size_t begin, size_t end);
    // Entries of one masked run (indices of the pass, in drawing order), composed together
    // within `rect` and put over `dst` through the run's masks (their coverage, or its
    // complement for a run seen outside them). `origin` is the destination raster position
    // of dst's pixel (0, 0).
    void PutMasked(const RenderPass& pass, const std::vector<size_t>& entries, pixman_image_t* dst, const RectInt& rect,
                   Vector2Int origin);
    // `origin` is the destination raster position of dst's pixel (0, 0).
    void DrawList(const render::DrawList& list, const Affine2D& toRaster, pixman_image_t* dst, const RectInt& rect,
                  Vector2Int origin);

private:
    // The entries composed within `rect` on a layer of their own.
    ScratchImages::Lease Compose(const RenderPass& pass, const std::vector<size_t>& entries, const RectInt& rect);
    // What of `rect` the run of `first` shows through: its masks' coverage or its complement.
    ScratchImages::Lease RunCoverage(const RenderPass& pass, const PassEntry& first, const RectInt& rect);
    // A masked run with a kept layer (see RunLayers), entries [i, j) of the pass.
    void DrawKeptRun(const RenderPass& pass, int run, size_t i, size_t j, pixman_image_t* dst, const RectInt& rect,
                     const RectInt& runBounds);
    void DrawCoverage(const RenderPass& pass, const std::vector<int>& masks, pixman_image_t* a8, const RectInt& rect);
    std::shared_ptr<Texture2D> CutoffTexture(const Sprite& sprite, float cutoff);

    Compositor& _compositor;
    TextCache& _text;
    RenderStats& _stats;  // counts the items drawn
    // A mask's coverage image, kept while the mask's own texture lives: each level brings
    // new stage shapes, and entries of freed shapes would otherwise pile up.
    struct CutoffEntry {
        uint64_t version;
        std::shared_ptr<Texture2D> texture;
        std::weak_ptr<const Texture2D> source;
    };
    std::unordered_map<uint64_t, CutoffEntry> _cutoffCache;
};

}  // namespace engine::render
