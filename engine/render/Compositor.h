#pragma once
// Pixel work on pixman images (premultiplied a8r8g8b8 or a8 coverage): textured quads
// under any affine map, solid quads, tints, clip rectangles and polygons.
//
// Transformed quads (rotated or scaled) are drawn from a cache of pre-transformed
// copies: pixman's general transform path costs about ten times an untransformed
// composite, and most sprites keep their transform for many frames. The map's linear part
// is quantised so that no pixel moves by more than half a pixel; the translation is
// snapped to whole pixels. Textures that are white with alpha (paint blobs, glyphs,
// masks) are cached as coverage only and tinted while compositing.
//
// A transform is admitted to the cache only when it comes back in a later frame (a big
// one three frames later, see BIG_COPY_BYTES): a sprite whose scale or angle changes
// every frame (a button's squeeze, a pulse, a growing blob) would otherwise add a copy
// per frame and push out the steady ones. Asked for twice in one frame is not enough: a
// sprite that crosses two rectangles of damage is drawn once in each, and a growing card
// made a copy of a million pixels every frame that way, used once. Such a sprite is
// drawn in one pass through its quantised map until it is cached.
//
// A picture tinted only in alpha (white otherwise: a fade) is copied untinted and its
// alpha applied while compositing, so a sprite fading in or out keeps one copy.
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/ScratchImages.h"
#include "engine/render/Texture2D.h"

typedef union pixman_image pixman_image_t;
struct pixman_transform;

namespace engine::render {

enum class BlendOp { Over, Add };

class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws the `source` rectangle (raster coordinates of the texture image: x right, y
    // down) of `texture` mapped by `map` (texture raster -> destination raster) tinted by
    // `tint`, into `dst` within `clip` (destination raster). With a polygon (destination
    // raster) only its inside is touched.
    void DrawTexture(pixman_image_t* dst, const RectInt& clip, const Texture2D& texture, const Rect& source,
                     const Affine2D& map, const Color& tint, BlendOp op = BlendOp::Over,
                     const std::vector<Vector2>* polygon = nullptr);
    // The unit square mapped by `map` (to destination raster), solid colour.
    void FillQuad(pixman_image_t* dst, const RectInt& clip, const Affine2D& map, const Color& color,
                  BlendOp op = BlendOp::Over, const std::vector<Vector2>* polygon = nullptr);
    // Sets every pixel of `rect` to the colour (premultiplied on the way).
    static void Fill(pixman_image_t* dst, const RectInt& rect, const Color& color);

    // Where DrawTexture puts `source` of `texture` through `map` (no polygon), tinted
    // `tint`: two maps with the same placement draw the same bytes (the same texture
    // pixels and tint). A translation near whole pixels is placed at those pixels; any
    // other map is drawn through its quantised linear part at its snapped origin, so a
    // sprite eased by under a pixel a frame mostly draws what it drew the frame before:
    // the damage compares placements, not maps. 0 when the pixels follow the map itself
    // (one that flattens the source, a copy too big to keep, no copies kept).
    uint64_t Placement(const Texture2D& texture, const Rect& source, const Affine2D& map, const Color& tint) const;
    // The same in two parts: what makes the image put down (0 as above) and the whole
    // pixel its origin lands on. Two maps of one image draw the same pixels moved by the
    // difference of their origins.
    struct Placed {
        uint64_t image = 0;
        int x = 0, y = 0;
        // Both in one value (Placement's).
        uint64_t Key() const {
            if (image == 0) return 0;
            return ((image ^ uint32_t(x)) * 0x100000001b3ull ^ uint32_t(y)) * 0x100000001b3ull | 1;
        }
    };
    Placed PlaceOf(const Texture2D& texture, const Rect& source, const Affine2D& map, const Color& tint) const;
    // The same for FillQuad (no polygon): a quad on whole pixels is a plain fill of its
    // pixels; 0 for any other (rasterised from its corners).
    static uint64_t QuadPlacement(const Affine2D& map);

    // Marks the start of a frame: the cache keeps what was drawn in the current and the
    // previous frame when it is full.
    void BeginFrame() { ++_frame; }
    size_t CacheBytes() const { return _cacheBytes; }
    size_t CacheEntries() const { return _lru.size(); }
    size_t CacheBudget() const { return _budget; }
    static constexpr size_t DEFAULT_BUDGET = 64u << 20;
    void SetCacheBudget(size_t bytes);
    // What a screen of this size needs: about four screens' worth of pixels, at least
    // 16 MB and at most 48 MB. The steady working set (the sheet, the can at its angles,
    // the screens' art) scales with the screen; measured over two levels at 1080 x 2340,
    // six screens took 60 MB more resident memory for no faster frame (unturned blobs
    // share their copies by scale). Three screens made frames about 5 % slower.
    static size_t BudgetForScreen(int width, int height);
    void ClearCache();
    // The images drawing needs only for the length of one draw (see ScratchImages).
    ScratchImages& Scratch() { return _scratch; }
    // Off: every transformed sprite goes through pixman's general transform path and no
    // copy is kept (the naive reference of the benchmarks).
    bool cacheTransforms = true;
    // An image with a clip region set: what is drawn into it goes through pixman, which
    // honours the region (the plain loop for small copies would not).
    const pixman_image_t* clippedTarget = nullptr;
    // That region's rectangles (disjoint), for what is drawn without pixman.
    std::vector<RectInt> clipRects;
    // Draws counted since the last ResetCounters (for stats and benchmarks).
    int drawCount = 0;
    int cacheMisses = 0;
    // Draws made in one pass because their transform had not been asked for before.
    int cacheDeferred = 0;
    // Pixels of transformed copies made.
    long copyPixelsMade = 0;

private:
    struct Entry;
    struct Key {
        uint64_t uid, version;
        int32_t sx, sy, sw, sh;
        int32_t q[5];
        uint32_t tint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // The cached copy to draw from. Null when the sprite is to be drawn directly: through
    // `quantised` in one pass when `passing` is set (a transform asked for the first time),
    // else through its own map.
    Entry* Lookup(const Texture2D& texture, const Rect& source, const Affine2D& map, const Color& tint,
                  Affine2D& quantised, bool& passing);
    // The map's linear part in steps that move no pixel by more than half a pixel (`steps`
    // identify it, `q` is what they stand for). False for a map that flattens the source.
    static bool Quantise(const Affine2D& map, const Rect& source, int32_t steps[5], Affine2D& q);
    // Draws `box` of the texture part `source` through `toSource` (destination pixel,
    // counted from (originX, originY), -> raster of the part's whole pixels, 16.16 fixed
    // point) in one pass. The origin is the item's own (its copy's corner), not the box's.
    void DrawDirect(pixman_image_t* dst, const RectInt& box, const Texture2D& texture, const Rect& source,
                    const pixman_transform& toSource, int originX, int originY, const Color& tint, BlendOp op);
    // DrawDirect over only the parts of a big box where the texture is not clear.
    void DrawCovered(pixman_image_t* dst, const RectInt& box, const Texture2D& texture, const Rect& source,
                     const pixman_transform& toSource, int originX, int originY, const Color& tint, BlendOp op);
    std::vector<RectInt> _parts;  // the parts of the draw or band being made
    // A copy's pixels are made a band of rows at a time, when a draw first needs them:
    // the frame a big sprite is first drawn from its copy makes only the rows inside that
    // frame's damage (a screen-sized card over a corner of damage took a whole frame's
    // time to copy whole), and rows never drawn are never made.
    static constexpr int BAND_ROWS = 32;
    // Of big copies (BIG_COPY_BYTES) of pictures tinted in colour, a frame makes at most
    // this many pixels; the rows a draw needs beyond that are drawn in one pass through the
    // copy's own map (the same bytes) and made in a later frame that needs them. Such a
    // copy is made through pixman's general path (a component-alpha mask, ~11 ns a pixel),
    // several times what drawing it in one pass costs: the success screen's picture under
    // a full redraw made its 2 Mpx copy in that frame (25 ms) to draw it once. Other copies
    // cost about one draw to make and are made whole: a shadow fading over the card is
    // needed whole frame after frame, and made in pieces it was drawn in one pass as well.
    static constexpr size_t BIG_BUILD_PIXELS_PER_FRAME = 256 * 1024;
    // Makes the bands of rows [row0, row1) of `e` not made yet, as far as the frame's
    // allowance for big copies goes.
    void Build(Entry& e, const Texture2D& texture, const Rect& source, int row0, int row1);
    // Samples `r` of the copy from `source` (the texture's view, mapped by the copy's map).
    void Make(Entry& e, pixman_image_t* source, const RectInt& r);
    uint64_t _builtFrame = 0;
    size_t _bigBuiltPixels = 0;  // of big copies, in _builtFrame
    // Puts `placed` (destination raster) of the copy down, its pixel (0, 0) at (px, py).
    void PutCopy(pixman_image_t* dst, const RectInt& placed, Entry& e, int px, int py, const Color& tint, BlendOp op);
    void Evict();
    // A copy this big is never kept: such a sprite is drawn through its own map.
    bool TooBigToCopy(size_t bytes) const { return bytes > _budget / 2; }
    // A solid-colour source image, shared per colour.
    pixman_image_t* SolidFor(const Color& c);
    // Entries this small are put down by a plain loop: pixman's per-call set-up would
    // cost more than the pixels.
    static constexpr int SMALL_ENTRY_PIXELS = 4096;
    // The layer a one-pass draw of a picture tinted in colour is sampled into, in pixels.
    static constexpr size_t TINT_BAND_PIXELS = 64 * 1024;
    std::unordered_map<uint64_t, pixman_image_t*> _solids;

    // Hashes of keys asked for and not cached yet, with the last frame they were asked for
    // in and in how many frames (a collision only admits a key early).
    struct Seen {
        uint64_t hash = 0;
        uint64_t lastFrame = 0;
        int frames = 0;
    };
    static constexpr size_t SEEN_SLOTS = 1 << 14;
    std::vector<Seen> _seen = std::vector<Seen>(SEEN_SLOTS);
    // Whether the key was asked for in `earlier` frames before this one: its transform
    // has held that long.
    bool HeldFor(uint64_t hash, int earlier);
    // A copy this big is made only once its transform has held for three frames, one four
    // times that for four: the end of a scale tween eases through steps that hold for a
    // frame or two, and the success screen's picture grows in steps of about three frames;
    // each such copy of a growing card or picture (one to two million pixels) was used once
    // or twice, at the price of a whole frame's drawing, and pushed steady copies out. With
    // one-pass draws as fast as the upright and turned blits make them, waiting a frame
    // longer (two and three before) took 10-15 % off the median frame at 1080 x 2340 in
    // three same-moment pairs.
    static constexpr size_t BIG_COPY_BYTES = size_t(1) << 20;
    static constexpr size_t HUGE_COPY_BYTES = size_t(4) << 20;
    static int FramesToHold(size_t bytes) { return bytes >= HUGE_COPY_BYTES ? 4 : bytes >= BIG_COPY_BYTES ? 3 : 1; }

    std::list<Entry*> _lru;
    std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> _cache;
    size_t _cacheBytes = 0;
    uint64_t _frame = 1;
    size_t _budget = DEFAULT_BUDGET;
    ScratchImages _scratch;
};

}  // namespace engine::render
