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
    // draws every entry over it. Where a plain opaque sprite hides part of `rect`, that
    // part is drawn from the sprite up (nothing beneath it shows, the clear neither) and
    // the rest of `rect` around it, up to four pieces, as before with the next such sprite
    // down; a rectangle is split only where the layers left out outweigh drawing the
    // entries over the pieces once more.
    void DrawPass(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack);
    // The last entry of the pass whose opaque pixels cover all of `rect` (a plain sprite,
    // not in a kept layer, its texture opaque there and drawn upright), or NONE.
    static constexpr size_t NONE = ~size_t(0);
    static size_t Occluder(const RenderPass& pass, const RectInt& rect);
    // Off: nothing is left out beneath opaque sprites (Occluder finds none), every
    // rectangle is drawn from the bottom and every masked run through its masks: the
    // plain drawing to compare with.
    static bool hideOccluded;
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
    // A part of the rectangle being drawn that entry `entry` hides.
    struct Hider {
        size_t entry;
        RectInt pixels;
    };
    // Enough for a frame's four sides and a sheet around its hole, and a few sprites.
    static constexpr size_t MAX_HIDERS = 16;
    static constexpr int MAX_PIECES = 24;
    // The fixed cost of one more draw of an entry (its map, the cache look-up, pixman's
    // set-up and clip), in pixels composited through one layer: a few microseconds.
    static constexpr double DRAW_COST_PIXELS = 256;
    // Entries below `end` within a piece of the rectangle.
    void DrawPiece(const RenderPass& pass, pixman_image_t* dst, const RectInt& piece, bool clearBlack,
                   const std::vector<Hider>& hiders, size_t first, int& pieces, size_t end);
    // Entries [from, end) within rect; from NONE: the clear, then entries [0, end).
    void DrawFrom(const RenderPass& pass, pixman_image_t* dst, const RectInt& rect, bool clearBlack, size_t from,
                  size_t end);
    bool WorthSplitting(const RenderPass& pass, const pixman_image_t* dst, const RectInt& piece, const RectInt& hidden,
                        size_t from, size_t end, const RectInt (&rest)[4]) const;
    // Pixels of rect that drawing into dst touches: within the damage when dst is clipped.
    long Damaged(const pixman_image_t* dst, const RectInt& rect) const;
    void DrawCoverage(const RenderPass& pass, const std::vector<int>& masks, pixman_image_t* a8, const RectInt& rect);
    std::shared_ptr<Texture2D> CutoffTexture(const Sprite& sprite, float cutoff);

    Compositor& _compositor;
    TextCache& _text;
    RenderStats& _stats;  // counts the items drawn and the pixels composited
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
