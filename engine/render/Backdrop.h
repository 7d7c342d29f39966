#pragma once
// The screen's kept backdrop: the composition of everything drawn beneath a split in the
// screen's drawing order (camera passes and their entries, then the overlays), kept in
// a screen-size image. The costly frames are the ones where something large changes on
// top of a still scene (a popup's dim fading over the world, a card growing over the
// easel): there the damage is recomposed by copying the backdrop and drawing only what
// lies above the split. What changed beneath as well (paint sprayed under a fading card)
// is drawn into the backdrop first, only within its own damage.
//
// The split sits at the lowest large thing that changed in the frame (a thing whose
// raster bounds cover at least 1/LARGE_SHARE of the screen) and stays there while no
// large thing changes. The image holds only pixels it was given: it fills in where the
// damage first reaches (no frame draws a whole backdrop ahead), and forgets where
// something beneath changed in a frame drawn without it. Its memory is touched only
// where it was drawn, and it is freed when the split moves (what it held is worth
// nothing then) or after RELEASE_FRAMES frames unused: up to a screen's worth (10 MB at
// 1080 x 2340) while a screen-wide dim fades, a few rows while the can moves.
#include <pixman.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DamageTracker.h"
#include "engine/render/RenderPass.h"

namespace engine::render {

class Backdrop {
public:
    static constexpr long LARGE_SHARE = 16;
    static constexpr int RELEASE_FRAMES = 60;
    static constexpr int MAX_BOXES = 32;

    // Where this frame's drawing order is split: entries [0, entry) of pass `pass` and
    // all passes before it lie beneath; with `pass` one past the last pass (the
    // overlays' turn), all passes and overlays [0, entry) lie beneath.
    struct Split {
        size_t pass = 0, entry = 0;
        auto operator<=>(const Split&) const = default;
    };
    // An overlay as the drawing order knows it: drawn by sorting order, then creation.
    struct OverlayKey {
        int sortingOrder;
        uint64_t sequence;
        auto operator<=>(const OverlayKey&) const = default;
    };

    Backdrop() { pixman_region32_init(&_held); }
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Before the damage is tracked: finds this frame's split (false when there is none)
    // from the passes and overlays and what of them was large and changed (nothing, when
    // the frame is redrawn whole: `full`).
    bool Plan(const std::vector<RenderPass>& passes, const std::vector<OverlayKey>& overlays,
              const std::vector<std::vector<ItemRecord>>& overlayItems, const RectInt& screen, bool full);
    const Split& At() const { return _at; }
    // The split's entry in the last frame's pass (its index in the damage record).
    size_t PreviousEntry() const { return _previousEntry; }
    // Whether a gone overlay lay above the split in the last frame.
    bool WasAbove(uint64_t overlaySequence) const;

    // After the damage is tracked: whether this frame draws through the backdrop (it
    // pays when much of the damage lies only above the split, and `exact` says drawing
    // the two sides apart gives the same pixels). When not, the backdrop forgets where
    // the scene beneath changed. `total` is all of the frame's damage, or the whole
    // screen when `full`. `redraw` gets what to draw into the backdrop: its own
    // rectangles, since drawing beneath over all of the total's (a masked run composes
    // and masks all of a rectangle it meets) would cost as much as the frame it saves.
    bool Use(const DamageRegion& beneath, const DamageRegion& total, bool full, bool exact, DamageRegion& redraw);
    // Limits drawing into Image() to what of `rect` must be drawn beneath this frame
    // (changed beneath, or not held yet) and returns its area (0: nothing to draw there).
    long Clip(const RectInt& rect, std::vector<RectInt>* boxes);
    pixman_image_t* Image() const { return _image; }
    // After the frame.
    void EndFrame();
    void Release();
    size_t Bytes() const { return _image ? size_t(_width) * _height * 4 : 0; }

    // No masked run of `pass` (its entries composed together, then put down through their
    // masks) has entries on both sides of `entry`: drawn in two parts, it would blend its
    // soft mask edges twice.
    static bool SplitsNoRun(const RenderPass& pass, size_t entry);

private:
    // What the split is tied to across frames: an entry of a camera's pass (its id, or
    // where it would be drawn once it is gone), or a place among the overlays.
    struct Anchor {
        bool overlay = false;
        int64_t camera = 0, entry = 0;
        SortingPosition pos;
        float distance = 0;
        uint64_t sequence = 0;
        OverlayKey overlayKey{};
        bool Same(const Anchor& o) const;
    };
    bool Resolve(const std::vector<RenderPass>& passes, const std::vector<OverlayKey>& overlays, Split& at);
    void Forget(const DamageRegion& beneath, bool full);
    // Forgets all it holds.
    void Drop();

    pixman_image_t* _image = nullptr;
    int _width = 0, _height = 0;
    pixman_region32_t _held;    // pixels the image holds as they are now
    pixman_region32_t _redraw;  // this frame: what to draw beneath
    bool _redrawSet = false;
    bool _planned = false, _used = false;
    Anchor _anchor;
    Split _at;
    size_t _previousEntry = 0;
    int _idle = 0;
    // The large things of the last frame (camera and entry ids, or an overlay's large
    // items) with what they looked like.
    std::unordered_map<uint64_t, uint64_t> _large, _largeNow;
    std::unordered_map<uint64_t, bool> _overlayAbove, _overlayAboveLast;  // by overlay sequence
};

}  // namespace engine::render
