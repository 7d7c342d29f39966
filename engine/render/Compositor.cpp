#include "engine/render/Compositor.h"

#include <pixman.h>

#include "engine/core/FrameTrace.h"
#include "engine/render/AffineBlit.h"
#include "engine/render/PixelRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

struct Compositor::Entry {
    Key key;
    pixman_image_t* image = nullptr;
    int ox = 0, oy = 0;  // entry pixel (0, 0) relative to the snapped position of the source origin
    int width = 0, height = 0;
    bool coverage = false;  // a8: tinted while compositing
    size_t bytes = 0;
    uint64_t lastFrame = 0;
    // How its pixels sample the source (copy pixel -> the source view's raster), the tint
    // baked in (a tinted picture's), and which bands of BAND_ROWS rows hold their pixels yet.
    pixman_transform_t back{};
    Color tint;
    std::vector<uint8_t> built;
    std::list<Entry*>::iterator lruIt;
    ~Entry() {
        if (image) pixman_image_unref(image);
    }
};

namespace {

pixman_color_t PixColor(const Color& c) {
    auto ch = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint16_t>(v * 65535.0f + 0.5f);
    };
    float a = c.a < 0 ? 0 : (c.a > 1 ? 1 : c.a);
    return {ch(c.r * a), ch(c.g * a), ch(c.b * a), ch(a)};
}

pixman_op_t PixOp(BlendOp op) { return op == BlendOp::Add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER; }

pixman_transform_t PixTransform(const Affine2D& m) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.c);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.b);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    return t;
}

// pixman's 16.16 fixed point holds magnitudes below 32768: a map past that (the inverse
// of a sprite scaled to nothing as it grows in) has nothing to draw.
bool FitsFixed(const Affine2D& m) {
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v) || std::fabs(v) >= 32767.0f) return false;
    return true;
}

RectInt Bounds(pixman_image_t* img) { return {0, 0, pixman_image_get_width(img), pixman_image_get_height(img)}; }

bool IsAlphaTint(const Color& c) { return c.r >= 1 && c.g >= 1 && c.b >= 1; }
bool NearInt(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

// The pixels a mapped rectangle covers, a hair of float error at its edges aside: a
// slice ending on 198.00002 does not take pixel 198 from the slice that starts there.
RectInt OwnPixels(const Rect& r) {
    constexpr float EPS = 1e-3f;
    int x0 = int(std::floor(r.x + EPS)), y0 = int(std::floor(r.y + EPS));
    int x1 = int(std::ceil(r.XMax() - EPS)), y1 = int(std::ceil(r.YMax() - EPS));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether `source` is a part of the texture, not all of it: a part continues its edge
// texels past its edge, so it is kept inside its own pixels (two slices side by side
// would otherwise both draw the pixel they share).
bool IsPart(const Texture2D& tex, const Rect& source) {
    return source.x > 1e-3f || source.y > 1e-3f || source.XMax() < tex.Width() - 1e-3f ||
           source.YMax() < tex.Height() - 1e-3f;
}

// The corner of `source` under `map`, snapped to whole pixels: where copies and one-pass
// draws standing in for them are placed from.
struct Corner {
    int x, y;
};
Corner SnappedCorner(const Affine2D& map, const Rect& source) {
    const Vector2 origin = map.Apply({source.x, source.y});
    return {int(std::lround(origin.x)), int(std::lround(origin.y))};
}

bool IsIntegerTranslation(const Affine2D& m) {
    return std::fabs(m.a - 1) < 1e-4f && std::fabs(m.d - 1) < 1e-4f && std::fabs(m.b) < 1e-4f &&
           std::fabs(m.c) < 1e-4f && NearInt(m.tx) && NearInt(m.ty);
}

// The whole texels a source rectangle covers (where its view below starts).
int SubX0(const Rect& source) { return std::max(0, int(std::floor(source.x + 1e-3f))); }
int SubY0(const Rect& source) { return std::max(0, int(std::floor(source.y + 1e-3f))); }

// A view of an integer rectangle of a texture's image (shares the pixels).
struct SubImage {
    pixman_image_t* image = nullptr;
    int x0 = 0, y0 = 0;
    bool pad = false;
    // `turned`: the view is sampled through a turned map (see below).
    SubImage(const Texture2D& tex, const Rect& source, bool turned = false) {
        int x1 = std::min(tex.Width(), int(std::ceil(source.XMax() - 1e-3f)));
        int y1 = std::min(tex.Height(), int(std::ceil(source.YMax() - 1e-3f)));
        x0 = SubX0(source);
        y0 = SubY0(source);
        if (x1 <= x0 || y1 <= y0) return;
        // The texture's own format: premultiplied colour, or the a8 coverage of a shape.
        const pixman_format_code_t format = pixman_image_get_format(tex.Image());
        const int bytesPerPixel = PIXMAN_FORMAT_BPP(format) / 8;
        auto* base = reinterpret_cast<uint8_t*>(pixman_image_get_data(tex.Image()));
        int stride = pixman_image_get_stride(tex.Image());
        image = pixman_image_create_bits(
            format, x1 - x0, y1 - y0,
            reinterpret_cast<uint32_t*>(base + size_t(y0) * stride + size_t(x0) * bytesPerPixel), stride);
        pixman_image_set_filter(
            image, tex.filterMode == FilterMode::Point ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // A part of a texture (a slice of a sliced image, a sprite of a sheet) continues
        // its own edge texels past its edge: pieces drawn side by side then meet without
        // a see-through seam where each covers part of a pixel. Not under a turned map:
        // there the box it is drawn in reaches far past its quad, and its edge texels were
        // smeared over the box's corners (a won pattern turning as it grew showed a square
        // of streaks, and left them behind where the damage, its turned outline, missed).
        pad = !turned && (x0 > 0 || y0 > 0 || x1 < tex.Width() || y1 < tex.Height());
        if (pad) pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    }
    ~SubImage() {
        if (image) pixman_image_unref(image);
    }
    // Whether `source` is all of the texture (its view is then not padded).
    static bool Whole(const Texture2D& tex, const Rect& source) {
        return SubX0(source) == 0 && SubY0(source) == 0 && int(std::ceil(source.XMax() - 1e-3f)) >= tex.Width() &&
               int(std::ceil(source.YMax() - 1e-3f)) >= tex.Height();
    }
};

// Draws over at least this many pixels are limited to where the texture is not clear
// (see CoveredParts).
constexpr size_t COVERED_PARTS_MIN_PIXELS = 64 * 1024;

struct Solid {
    pixman_image_t* image;
    explicit Solid(const Color& c) {
        pixman_color_t pc = PixColor(c);
        image = pixman_image_create_solid_fill(&pc);
    }
    ~Solid() { pixman_image_unref(image); }
};

// Where a copy of `source` under the quantised linear map `q` lies (`rect`, relative to
// the snapped position of the source origin, a pixel of margin around the quad) and how
// its pixels sample the source (`back`: copy pixel -> the source view's raster). A
// one-pass draw that stands in for the copy samples through the same `back`, counted
// from where the copy's corner would be placed.
struct CopyGeometry {
    RectInt rect;
    pixman_transform_t back;
    bool ok = false;
    CopyGeometry(const Affine2D& q, const Rect& source) {
        RectInt r = OuterRect(q.MapRect({0, 0, source.width, source.height}));
        rect = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
        const Affine2D m = Affine2D::Translate(source.x - float(SubX0(source)), source.y - float(SubY0(source))) *
                           q.Inverse() * Affine2D::Translate(float(rect.x), float(rect.y));
        ok = !r.Empty() && FitsFixed(m);
        if (ok) back = PixTransform(m);
    }
};

pixman_point_fixed_t Fx(Vector2 p) { return {pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; }

// Anti-aliased coverage of a convex polygon (fan) into an a8 image, offset by -origin.
void RasterisePolygon(pixman_image_t* a8, const std::vector<Vector2>& poly, Vector2 origin) {
    if (poly.size() < 3) return;
    std::vector<pixman_triangle_t> tris;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        tris.push_back({Fx(poly[0] - origin), Fx(poly[i] - origin), Fx(poly[i + 1] - origin)});
    pixman_add_triangles(a8, 0, 0, int(tris.size()), tris.data());
}

}  // namespace

size_t Compositor::KeyHash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(k.uid);
    mix(k.version);
    mix(uint64_t(uint32_t(k.sx)) | (uint64_t(uint32_t(k.sy)) << 32));
    mix(uint64_t(uint32_t(k.sw)) | (uint64_t(uint32_t(k.sh)) << 32));
    for (int q : k.q) mix(uint32_t(q));
    mix(k.tint);
    return size_t(h);
}

Compositor::Compositor() = default;
Compositor::~Compositor() {
    ClearCache();
    for (auto& [k, img] : _solids) pixman_image_unref(img);
}

pixman_image_t* Compositor::SolidFor(const Color& c) {
    pixman_color_t pc = PixColor(c);
    uint64_t key = uint64_t(pc.red) << 48 | uint64_t(pc.green) << 32 | uint64_t(pc.blue) << 16 | pc.alpha;
    auto it = _solids.find(key);
    if (it != _solids.end()) return it->second;
    if (_solids.size() > 256) {
        for (auto& [k, img] : _solids) pixman_image_unref(img);
        _solids.clear();
    }
    pixman_image_t* img = pixman_image_create_solid_fill(&pc);
    _solids.emplace(key, img);
    return img;
}

namespace {

// The rounding pixman uses for a * b / 255, so that both paths give the same bytes.
inline uint32_t MulUn8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

// dst (a8r8g8b8 or a8) op= solid colour through an a8 coverage rectangle.
void BlitCoverage(pixman_image_t* dst, const RectInt& placed, int px, int py, pixman_image_t* coverage,
                  const Color& tint, BlendOp op) {
    pixman_color_t pc = PixColor(tint);
    const uint32_t sa = pc.alpha >> 8, sr = pc.red >> 8, sg = pc.green >> 8, sb = pc.blue >> 8;
    const uint8_t* mbase = reinterpret_cast<const uint8_t*>(pixman_image_get_data(coverage));
    const int mstride = pixman_image_get_stride(coverage);
    const bool a8 = pixman_image_get_format(dst) == PIXMAN_a8;
    uint8_t* dbase = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    const int dstride = pixman_image_get_stride(dst);
    for (int y = 0; y < placed.height; ++y) {
        const uint8_t* m = mbase + size_t(placed.y - py + y) * mstride + (placed.x - px);
        uint8_t* drow = dbase + size_t(placed.y + y) * dstride;
        for (int x = 0; x < placed.width; ++x) {
            uint32_t mm = m[x];
            if (!mm) continue;
            uint32_t a = MulUn8(sa, mm);
            if (a8) {
                uint8_t& d = drow[placed.x + x];
                uint32_t v = op == BlendOp::Add ? d + a : a + MulUn8(d, 255 - a);
                d = uint8_t(v > 255 ? 255 : v);
                continue;
            }
            uint32_t& d = reinterpret_cast<uint32_t*>(drow)[placed.x + x];
            uint32_t r = MulUn8(sr, mm), g = MulUn8(sg, mm), b = MulUn8(sb, mm);
            uint32_t da = d >> 24, dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
            if (op == BlendOp::Add) {
                da = std::min(255u, da + a), dr = std::min(255u, dr + r);
                dg = std::min(255u, dg + g), db = std::min(255u, db + b);
            } else {
                uint32_t ia = 255 - a;
                da = a + MulUn8(da, ia), dr = r + MulUn8(dr, ia), dg = g + MulUn8(dg, ia), db = b + MulUn8(db, ia);
            }
            d = da << 24 | dr << 16 | dg << 8 | db;
        }
    }
}

}  // namespace

size_t Compositor::BudgetForScreen(int width, int height) {
    const size_t screen = size_t(std::max(width, 1)) * size_t(std::max(height, 1)) * 4;
    return std::clamp(screen * 4, size_t(16) << 20, size_t(48) << 20);
}

bool Compositor::HeldFor(uint64_t hash, int earlier) {
    hash |= 1;  // 0 marks an empty slot
    Seen& slot = _seen[(hash >> 7) & (SEEN_SLOTS - 1)];
    if (slot.hash != hash) {
        slot = {hash, _frame, 1};
        return false;
    }
    if (slot.lastFrame != _frame) slot.lastFrame = _frame, ++slot.frames;
    return slot.frames > earlier;
}

void Compositor::SetCacheBudget(size_t bytes) {
    _budget = bytes;
    Evict();
}

void Compositor::ClearCache() {
    _lru.clear();
    _cache.clear();
    _cacheBytes = 0;
}

void Compositor::Evict() {
    while (_cacheBytes > _budget && !_lru.empty()) {
        Entry* e = _lru.back();
        _lru.pop_back();
        _cacheBytes -= e->bytes;
        _cache.erase(e->key);
    }
}

void Compositor::Fill(pixman_image_t* dst, const RectInt& rect, const Color& color) {
    RectInt r = rect.Intersect(Bounds(dst));
    if (r.Empty()) return;
    pixman_color_t pc = PixColor(color);
    pixman_rectangle16_t box{int16_t(r.x), int16_t(r.y), uint16_t(r.width), uint16_t(r.height)};
    if (r.x > 32767 || r.y > 32767) return;
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &pc, 1, &box);
}

bool Compositor::Quantise(const Affine2D& map, const Rect& source, int32_t steps[5], Affine2D& q) {
    // Quantise the linear part in polar form: lengths on a log scale and angles, both in
    // steps that move the farthest pixel by at most half a pixel.
    float len0 = std::hypot(map.a, map.b), len1 = std::hypot(map.c, map.d);
    if (len0 < 1e-6f || len1 < 1e-6f) return false;
    float ang0 = std::atan2(map.b, map.a);
    float ang1 = std::atan2(map.d, map.c) - ang0;
    float extent = std::max({len0 * source.width, len1 * source.height, 1.0f});
    int k = int(std::ceil(std::log2(extent)));
    float step = 0.5f / std::ldexp(1.0f, k);
    steps[0] = int32_t(std::lround(std::log(len0) / step));
    steps[1] = int32_t(std::lround(ang0 / step));
    steps[2] = int32_t(std::lround(std::log(len1) / step));
    steps[3] = int32_t(std::lround(std::remainder(ang1, 2 * PI) / step));
    steps[4] = k;
    float l0 = std::exp(steps[0] * step), a0 = steps[1] * step;
    float l1 = std::exp(steps[2] * step), a1 = a0 + steps[3] * step;
    q = {l0 * std::cos(a0), l0 * std::sin(a0), l1 * std::cos(a1), l1 * std::sin(a1), 0, 0};
    if (steps[1] == 0 && steps[3] == int32_t(std::lround((PI / 2) / step))) q.b = 0, q.c = 0;
    if (steps[1] == 0 && steps[3] == -int32_t(std::lround((PI / 2) / step))) q.b = 0, q.c = 0;
    return true;
}

Compositor::Entry* Compositor::Lookup(const Texture2D& tex, const Rect& source, const Affine2D& map, const Color& tint,
                                      Affine2D& q, bool& passing) {
    Key key{};
    if (!Quantise(map, source, key.q, q)) return nullptr;
    key.uid = tex.Uid();
    key.version = tex.Version();
    key.sx = int32_t(std::lround(source.x * 16));
    key.sy = int32_t(std::lround(source.y * 16));
    key.sw = int32_t(std::lround(source.width * 16));
    key.sh = int32_t(std::lround(source.height * 16));
    const bool coverage = tex.IsAlphaOnly();
    if (!coverage) {
        // A tint of alpha alone is applied while compositing (one copy for a whole fade).
        Color32 t = Color32::From(IsAlphaTint(tint) ? Color::White() : tint);
        key.tint = uint32_t(t.r) << 24 | uint32_t(t.g) << 16 | uint32_t(t.b) << 8 | t.a;
    }

    auto it = _cache.find(key);
    if (it != _cache.end()) {
        Entry* e = it->second.get();
        e->lastFrame = _frame;
        _lru.splice(_lru.begin(), _lru, e->lruIt);
        return e;
    }
    const CopyGeometry g(q, source);
    if (!g.ok) return nullptr;
    const RectInt r = g.rect;
    size_t bytes = size_t(r.width) * r.height * (coverage ? 1 : 4);
    // Up to half the budget: a screen-sized scaled background at 1080 x 2340 (12.6 MB)
    // would otherwise go through the general transform path every time it is drawn.
    if (r.Empty() || TooBigToCopy(bytes)) return nullptr;
    // When the cache is full of copies drawn this frame or the last (more sprites on screen
    // than it holds), a new one would only push out one that is needed again at once and
    // every draw would miss: the ones held stay, the rest are drawn from passing copies.
    const bool full = _cacheBytes + bytes + sizeof(Entry) > _budget && !_lru.empty() &&
                      _lru.back()->lastFrame + 1 >= _frame;
    const bool admit = HeldFor(KeyHash{}(key), FramesToHold(bytes)) && !full;

    ++cacheMisses;
    if (!admit) {
        // Drawn in one pass from the source through the quantised map: the same pixels as
        // a cached copy would give, so a sprite looks the same before and after it is cached.
        ++cacheDeferred;
        passing = true;
        return nullptr;
    }
    SubImage sub(tex, source);
    if (!sub.image) return nullptr;
    auto e = std::make_unique<Entry>();
    e->key = key;
    e->coverage = coverage;
    e->ox = r.x;
    e->oy = r.y;
    e->width = r.width;
    e->height = r.height;
    e->bytes = bytes + sizeof(Entry);
    // Cleared memory of this size comes straight from the system as pages it fills on first
    // touch: the bands never drawn cost no memory (see Build).
    e->image = pixman_image_create_bits(coverage ? PIXMAN_a8 : PIXMAN_a8r8g8b8, r.width, r.height, nullptr, 0);
    e->back = g.back;
    e->tint = tint;
    e->built.assign(size_t((r.height + BAND_ROWS - 1) / BAND_ROWS), 0);
    Entry* raw = e.get();
    raw->lastFrame = _frame;
    _lru.push_front(raw);
    raw->lruIt = _lru.begin();
    _cacheBytes += raw->bytes;
    _cache.emplace(key, std::move(e));
    Evict();
    // Evict may only have removed older entries: the new one is at the front.
    return raw;
}

namespace {
AffineBlitPaint BlitPaint(const Texture2D& tex, const Color& tint, BlendOp op);

// The parts of `box` that a draw sampling the whole of `tex` through `toSource`
// (destination pixel -> texture raster, 16.16) can take anything but transparent texels
// from, as disjoint rectangles: the destination's pixels around where the texture's cover
// rectangles land. Elsewhere every sample is transparent, which changes no pixel drawn
// over and leaves a cleared copy as it is. False (draw the whole box) when the parts would
// not be much less than the box: a stage shape or a card's shadow is mostly clear around
// its outline, and drawing it turned or scaled through all of its box sampled that too.
bool CoveredParts(const Texture2D& tex, const pixman_transform_t& toSource, const RectInt& box,
                  std::vector<RectInt>& out) {
    if (size_t(box.width) * size_t(box.height) < COVERED_PARTS_MIN_PIXELS) return false;
    const std::vector<RectInt>& cover = tex.Cover();
    // The map back: texture raster -> destination raster, about a pixel's centre.
    const double a = pixman_fixed_to_double(toSource.matrix[0][0]), c = pixman_fixed_to_double(toSource.matrix[0][1]);
    const double b = pixman_fixed_to_double(toSource.matrix[1][0]), d = pixman_fixed_to_double(toSource.matrix[1][1]);
    const double tx = pixman_fixed_to_double(toSource.matrix[0][2]), ty = pixman_fixed_to_double(toSource.matrix[1][2]);
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return false;
    out.clear();
    for (const RectInt& k : cover) {
        // A texel weighs in samples up to a texel from its centre; a pixel of margin more
        // for the fixed point's rounding.
        const double sx[2] = {k.x - 1.0, k.XMax() + 1.0}, sy[2] = {k.y - 1.0, k.YMax() + 1.0};
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (double u : sx)
            for (double v : sy) {
                const double px = (d * (u - tx) - c * (v - ty)) / det, py = (-b * (u - tx) + a * (v - ty)) / det;
                x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
        const double lo = -(1 << 28), hi = 1 << 28;
        const int ix0 = int(std::clamp(std::floor(x0) - 1, lo, hi)), iy0 = int(std::clamp(std::floor(y0) - 1, lo, hi));
        const int ix1 = int(std::clamp(std::ceil(x1) + 1, lo, hi)), iy1 = int(std::clamp(std::ceil(y1) + 1, lo, hi));
        out.push_back(RectInt{ix0, iy0, ix1 - ix0, iy1 - iy0});
    }
    const PixelRegion parts(out, box);
    if (double(RegionArea(parts.r)) > 0.85 * double(box.Area())) return false;
    RegionRects(parts.r, out);
    return true;
}

}  // namespace

void Compositor::DrawCovered(pixman_image_t* dst, const RectInt& box, const Texture2D& tex, const Rect& source,
                             const pixman_transform& toSource, int originX, int originY, const Color& tint,
                             BlendOp op) {
    // The map counts destination pixels from the item's origin: so do the parts.
    const RectInt fromOrigin{box.x - originX, box.y - originY, box.width, box.height};
    if (!SubImage::Whole(tex, source) || !CoveredParts(tex, toSource, fromOrigin, _parts)) {
        DrawDirect(dst, box, tex, source, toSource, originX, originY, tint, op);
        return;
    }
    const std::vector<RectInt> parts = _parts;
    for (const RectInt& r : parts)
        DrawDirect(dst, {r.x + originX, r.y + originY, r.width, r.height}, tex, source, toSource, originX, originY,
                   tint, op);
}

void Compositor::Build(Entry& e, const Texture2D& tex, const Rect& source, int row0, int row1) {
    if (_builtFrame != _frame) _builtFrame = _frame, _bigBuiltPixels = 0;
    const bool big = e.bytes >= BIG_COPY_BYTES && !e.coverage && !IsAlphaTint(e.tint);
    const int b1 = std::min(int(e.built.size()), (row1 + BAND_ROWS - 1) / BAND_ROWS);
    for (int b = std::max(0, row0 / BAND_ROWS); b < b1; ++b) {
        if (e.built[size_t(b)]) continue;
        // The bands the frame's allowance still covers (whole bands: a band is made or not).
        int last = b1;
        if (big) {
            const size_t bandPixels = size_t(e.width) * BAND_ROWS;
            const size_t left = BIG_BUILD_PIXELS_PER_FRAME - std::min(BIG_BUILD_PIXELS_PER_FRAME, _bigBuiltPixels);
            last = std::min(b1, b + int(left / bandPixels));
            if (last <= b) return;
        }
        int end = b;
        while (end < last && !e.built[size_t(end)]) e.built[size_t(end++)] = 1;
        const int y0 = b * BAND_ROWS, y1 = std::min(e.height, end * BAND_ROWS);
        b = end;
        copyPixelsMade += long(e.width) * (y1 - y0);
        if (big) _bigBuiltPixels += size_t(e.width) * size_t(y1 - y0);
        const size_t bytes = size_t(e.width) * size_t(y1 - y0) * (e.coverage ? 1 : 4);
        // Named by size: a big copy made in one frame is what the slow-frame lists look for.
        FrameTrace::Scope mark(bytes >= BIG_COPY_BYTES ? "transformed copy (big)" : "transformed copy");
        SubImage sub(tex, source, e.back.matrix[0][1] != 0 || e.back.matrix[1][0] != 0);
        if (!sub.image) return;
        // Coverage, pictures tinted channel by channel and turned maps are sampled by the
        // blit, drawn over the cleared copy (which gives SRC's bytes there): pixman has no
        // fast path for them (the card's scaled shadow took 17 ms of its pin frame, now
        // about 1; bench_affine_blit BM_ScreenDraw). Upright pictures stay with pixman's
        // SSE2 scaler, which is faster there.
        const bool upright = e.back.matrix[0][1] == 0 && e.back.matrix[1][0] == 0;
        if (tex.filterMode != FilterMode::Point && (e.coverage || !IsAlphaTint(e.tint) || !upright)) {
            const AffineBlitPaint paint = BlitPaint(tex, e.coverage || IsAlphaTint(e.tint) ? Color::White() : e.tint,
                                                    BlendOp::Over);
            if (AffineBlit(e.image, {0, y0, e.width, y1 - y0}, nullptr, {sub.image, sub.pad}, e.back, paint)) continue;
        }
        pixman_image_set_transform(sub.image, &e.back);
        // Row by row the same samples as the whole copy made at once: pixman maps each
        // row's first pixel and steps along it. The copy starts cleared: where only
        // transparent texels are sampled there is nothing to make.
        const RectInt rows{0, y0, e.width, y1 - y0};
        // A part drawn turned is not padded either, but its cover is not the texture's.
        if (SubImage::Whole(tex, source) && CoveredParts(tex, e.back, rows, _parts)) {
            for (const RectInt& r : _parts) Make(e, sub.image, r);
        } else {
            Make(e, sub.image, rows);
        }
    }
}

void Compositor::Make(Entry& e, pixman_image_t* source, const RectInt& r) {
    if (!e.coverage && !IsAlphaTint(e.tint)) {
        pixman_color_t pc = PixColor(e.tint);
        pixman_image_t* m = pixman_image_create_solid_fill(&pc);
        pixman_image_set_component_alpha(m, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, source, m, e.image, r.x, r.y, 0, 0, r.x, r.y, r.width, r.height);
        pixman_image_unref(m);
    } else {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, e.image, r.x, r.y, 0, 0, r.x, r.y, r.width, r.height);
    }
}

namespace {

// What DrawDirect's pixman path below does, for the affine blit.
AffineBlitPaint BlitPaint(const Texture2D& tex, const Color& tint, BlendOp op) {
    AffineBlitPaint p;
    p.add = op == BlendOp::Add;
    const pixman_color_t c = PixColor(tex.IsAlphaOnly() || !IsAlphaTint(tint) ? tint : Color(1, 1, 1, tint.a));
    p.color[0] = uint8_t(c.alpha >> 8), p.color[1] = uint8_t(c.red >> 8);
    p.color[2] = uint8_t(c.green >> 8), p.color[3] = uint8_t(c.blue >> 8);
    p.kind = tex.IsAlphaOnly()   ? AffineBlitPaint::Kind::Coverage
             : IsAlphaTint(tint) ? AffineBlitPaint::Kind::Alpha
                                 : AffineBlitPaint::Kind::Component;
    return p;
}

}  // namespace

void Compositor::DrawDirect(pixman_image_t* dst, const RectInt& box, const Texture2D& tex, const Rect& source,
                            const pixman_transform& toSource, int originX, int originY, const Color& tint, BlendOp op) {
    FrameTrace::Scope mark(size_t(box.width) * size_t(box.height) >= (1u << 18) ? "one-pass draw (big)"
                                                                                : "one-pass draw");
    const pixman_transform_t t = toSource;
    const bool turns = t.matrix[0][1] != 0 || t.matrix[1][0] != 0;
    SubImage sub(tex, source, turns);
    if (!sub.image) return;
    // Where the box lies in the map's own pixels: pixman is given these as the source's
    // position, so every draw of the item samples the same points whatever box it is
    // drawn in, and a map counted from a corner near the item stays within 16.16 fixed
    // point (from the target's corner, a sprite shrunk a hundred times far down the
    // screen was past it and drew nothing).
    const int sx = box.x - originX, sy = box.y - originY;
    // A turned map goes through pixman's general path, which fetches a scanline of the
    // whole box before combining it; the blit samples only where the source reaches.
    // Upright, pixman's SSE2 scaler stays for pictures tinted in alpha alone drawn over
    // a8r8g8b8: as fast as the blit's two passes scaled up, faster near one to one
    // (bench_affine_blit BM_ScreenDraw: the card's picture 3.4 against 3.8 ms). The other
    // upright draws have no fast path in pixman (coverage tinted through a filtered mask,
    // a picture tinted channel by channel, added, or onto a8 go its general way, 6-11 ns a
    // pixel) and go to the blit's two passes, 0.5-1.8 ns a pixel: the card's scaled
    // shadow, a mask's shape growing in its coverage, the success screen's tinted picture.
    //
    // A source whose rows are each one colour (the background washes) under an upright
    // map is a colour a row: the blit fills those rows instead of sampling each pixel.
    const bool bilinear = cacheTransforms && tex.filterMode != FilterMode::Point;
    const bool rows = bilinear && !turns && tex.RowsUniform();
    const bool pixmanScales = !tex.IsAlphaOnly() && IsAlphaTint(tint) && op == BlendOp::Over &&
                              pixman_image_get_format(dst) == PIXMAN_a8r8g8b8;
    if (bilinear && (turns || rows || !pixmanScales)) {
        const AffineBlitPaint paint = BlitPaint(tex, tint, op);
        AffineBlitSource src{sub.image, sub.pad};
        src.rowsUniform = rows;
        src.originX = originX, src.originY = originY;
        if (AffineBlit(dst, box, dst == clippedTarget ? &clipRects : nullptr, src, t, paint)) return;
    }
    pixman_image_set_transform(sub.image, &t);
    if (tex.IsAlphaOnly()) {
        Solid s(tint);
        pixman_image_composite32(PixOp(op), s.image, sub.image, dst, 0, 0, sx, sy, box.x, box.y, box.width, box.height);
    } else if (IsAlphaTint(tint)) {
        Solid m(Color(1, 1, 1, tint.a));
        pixman_image_composite32(PixOp(op), sub.image, tint.a >= 1 ? nullptr : m.image, dst, sx, sy, 0, 0, box.x, box.y,
                                 box.width, box.height);
    } else {
        // Tinted channel by channel: sampled a band of rows at a time into a layer (pixman's
        // SSE2 scaler when upright; through a tint mask pixman took its general path, about
        // 11 ns a pixel for the success screen's growing picture), tinted there with the
        // rounding pixman's component-alpha combiner has, then put down. A band, not the
        // box: a screen-sized layer was 6 MB of scratch.
        const int bandRows = std::clamp(int(TINT_BAND_PIXELS / size_t(box.width)), 1, box.height);
        ScratchImages::Lease tmpLease = _scratch.Take(PIXMAN_a8r8g8b8, box.width, bandRows);
        pixman_image_t* tmp = tmpLease.Image();
        const pixman_color_t pc = PixColor(tint);
        const uint32_t ma = pc.alpha >> 8, mr = pc.red >> 8, mg = pc.green >> 8, mb = pc.blue >> 8;
        uint8_t* tbase = reinterpret_cast<uint8_t*>(pixman_image_get_data(tmp));
        const int tstride = pixman_image_get_stride(tmp);
        for (int y = 0; y < box.height; y += bandRows) {
            const int h = std::min(bandRows, box.height - y);
            pixman_image_composite32(PIXMAN_OP_SRC, sub.image, nullptr, tmp, sx, sy + y, 0, 0, 0, 0, box.width, h);
            for (int row = 0; row < h; ++row) {
                uint32_t* px = reinterpret_cast<uint32_t*>(tbase + size_t(row) * size_t(tstride));
                for (int x = 0; x < box.width; ++x) {
                    const uint32_t v = px[x];
                    if (!v) continue;
                    px[x] = MulUn8(v >> 24, ma) << 24 | MulUn8((v >> 16) & 255, mr) << 16 |
                            MulUn8((v >> 8) & 255, mg) << 8 | MulUn8(v & 255, mb);
                }
            }
            pixman_image_composite32(PixOp(op), tmp, nullptr, dst, 0, 0, 0, 0, box.x, box.y + y, box.width, h);
        }
    }
}

void Compositor::DrawTexture(pixman_image_t* dst, const RectInt& clipIn, const Texture2D& tex, const Rect& source,
                             const Affine2D& map, const Color& tint, BlendOp op, const std::vector<Vector2>* polygon) {
    if (tint.a <= 0 || source.width <= 0 || source.height <= 0) return;
    RectInt clip = clipIn.Intersect(Bounds(dst));
    const RectInt quad = OuterRect(map.MapRect(source));
    RectInt box = quad.Intersect(clip);
    // A copy keeps a pixel around the quad and is placed at whole pixels, so it (and a
    // one-pass draw standing in for it) reaches two pixels past the quad's box, where the
    // filter takes in the edge texels: a clip that meets only that rim is drawn too, or a
    // rectangle of damage starting just below a sprite leaves out a row its full redraw has.
    if (RectInt{quad.x - 2, quad.y - 2, quad.width + 4, quad.height + 4}.Intersect(clip).Empty()) return;
    ++drawCount;

    if (polygon && polygon->size() >= 3) {
        if (box.Empty()) return;
        // Draw into a layer of the box, then put it down through the polygon's coverage.
        ScratchImages::Lease layerLease = _scratch.Take(PIXMAN_a8r8g8b8, box.width, box.height);
        ScratchImages::Lease maskLease = _scratch.Take(PIXMAN_a8, box.width, box.height);
        pixman_image_t* layer = layerLease.Image();
        pixman_image_t* mask = maskLease.Image();
        DrawTexture(layer, {0, 0, box.width, box.height}, tex, source,
                    Affine2D::Translate(-float(box.x), -float(box.y)) * map, tint, BlendOp::Over, nullptr);
        RasterisePolygon(mask, *polygon, {float(box.x), float(box.y)});
        pixman_image_composite32(PixOp(op), layer, mask, dst, 0, 0, 0, 0, box.x, box.y, box.width, box.height);
        return;
    }

    if (IsIntegerTranslation(map) && (tex.IsAlphaOnly() || IsAlphaTint(tint))) {
        int dx = int(std::lround(map.tx)), dy = int(std::lround(map.ty));
        // Limit to the integer source rectangle.
        RectInt src = OuterRect(source);
        box = box.Intersect({src.x + dx, src.y + dy, src.width, src.height});
        if (box.Empty()) return;
        if (tex.IsAlphaOnly()) {
            pixman_image_composite32(PixOp(op), SolidFor(tint), tex.Image(), dst, 0, 0, box.x - dx, box.y - dy, box.x,
                                     box.y, box.width, box.height);
        } else {
            Solid m(Color(1, 1, 1, tint.a));
            pixman_image_composite32(PixOp(op), tex.Image(), tint.a >= 1 ? nullptr : m.image, dst, box.x - dx,
                                     box.y - dy, 0, 0, box.x, box.y, box.width, box.height);
        }
        return;
    }

    const RectInt own = IsPart(tex, source) ? OwnPixels(map.MapRect(source)).Intersect(clip) : clip;

    // Rows of one colour, upright: drawn in one pass a row at a time, faster than a copy
    // would be put down (and a screen-wide wash scaled up would be a copy of tens of
    // megabytes at a phone's full resolution). Through the quantised map at the snapped
    // origin, as a copy would be: tiles of paint side by side then meet on whole pixels.
    const bool washed = cacheTransforms && tex.filterMode != FilterMode::Point && !map.Turns() && tex.RowsUniform();
    Affine2D q;
    bool passing = false;
    Entry* e = nullptr;
    if (washed) {
        int32_t steps[5];
        passing = Quantise(map, source, steps, q);
    } else if (cacheTransforms) {
        e = Lookup(tex, source, map, tint, q, passing);
    }
    if (passing) {
        // Over the pixels a copy would cover, sampling where its pixels would: the copy's
        // own map moved to the snapped origin, so both give the same bytes.
        const CopyGeometry g(q, source);
        if (!g.ok) return;
        const Corner at = SnappedCorner(map, source);
        const int px = at.x + g.rect.x, py = at.y + g.rect.y;
        const RectInt placed = RectInt{px, py, g.rect.width, g.rect.height}.Intersect(own);
        if (!placed.Empty()) DrawCovered(dst, placed, tex, source, g.back, px, py, tint, op);
        return;
    }
    if (!e) {
        RectInt placed = box.Intersect(own);
        const Affine2D back = Affine2D::Translate(-float(SubX0(source)), -float(SubY0(source))) * map.Inverse();
        if (placed.Empty() || !FitsFixed(back)) return;
        DrawCovered(dst, placed, tex, source, PixTransform(back), 0, 0, tint, op);
        return;
    }
    const Corner at = SnappedCorner(map, source);
    const int px = at.x + e->ox, py = at.y + e->oy;
    RectInt placed = RectInt{px, py, e->width, e->height}.Intersect(own);
    if (placed.Empty()) return;
    Build(*e, tex, source, placed.y - py, placed.YMax() - py);
    // Rows whose bands wait for a later frame's allowance: in one pass through the copy's
    // own map, as the copy would give them. What is left are the rows made.
    for (int y = placed.y; y < placed.YMax();) {
        const bool made = e->built[size_t((y - py) / BAND_ROWS)];
        int end = y;
        while (end < placed.YMax() && e->built[size_t((end - py) / BAND_ROWS)] == made)
            end = std::min(placed.YMax(), py + ((end - py) / BAND_ROWS + 1) * BAND_ROWS);
        const RectInt rows{placed.x, y, placed.width, end - y};
        y = end;
        if (made) {
            PutCopy(dst, rows, *e, px, py, tint, op);
        } else {
            DrawCovered(dst, rows, tex, source, e->back, px, py, tint, op);
        }
    }
}

void Compositor::PutCopy(pixman_image_t* dst, const RectInt& placed, Entry& e, int px, int py, const Color& tint,
                         BlendOp op) {
    if (e.coverage) {
        if (e.width * e.height <= SMALL_ENTRY_PIXELS) {
            if (dst != clippedTarget) {
                BlitCoverage(dst, placed, px, py, e.image, tint, op);
            } else {
                for (const RectInt& c : clipRects)
                    if (RectInt k = placed.Intersect(c); !k.Empty()) BlitCoverage(dst, k, px, py, e.image, tint, op);
            }
            return;
        }
        pixman_image_composite32(PixOp(op), SolidFor(tint), e.image, dst, 0, 0, placed.x - px, placed.y - py, placed.x,
                                 placed.y, placed.width, placed.height);
    } else {
        // A copy of a picture tinted in alpha only holds it untinted (see Lookup).
        pixman_image_t* alpha = IsAlphaTint(tint) && tint.a < 1 ? SolidFor(Color(1, 1, 1, tint.a)) : nullptr;
        pixman_image_composite32(PixOp(op), e.image, alpha, dst, placed.x - px, placed.y - py, 0, 0, placed.x, placed.y,
                                 placed.width, placed.height);
    }
}

void Compositor::FillQuad(pixman_image_t* dst, const RectInt& clipIn, const Affine2D& map, const Color& color,
                          BlendOp op, const std::vector<Vector2>* polygon) {
    if (color.a <= 0) return;
    RectInt clip = clipIn.Intersect(Bounds(dst));
    RectInt box = OuterRect(map.MapRect({0, 0, 1, 1})).Intersect(clip);
    if (box.Empty()) return;
    ++drawCount;
    Solid s(color);
    const bool axis = std::fabs(map.b) < 1e-5f && std::fabs(map.c) < 1e-5f;
    Rect r = map.MapRect({0, 0, 1, 1});
    if (axis && !polygon && NearInt(r.x) && NearInt(r.y) && NearInt(r.XMax()) && NearInt(r.YMax())) {
        pixman_image_composite32(PixOp(op), s.image, nullptr, dst, 0, 0, 0, 0, box.x, box.y, box.width, box.height);
        return;
    }
    ScratchImages::Lease maskLease = _scratch.Take(PIXMAN_a8, box.width, box.height);
    pixman_image_t* mask = maskLease.Image();
    Vector2 o{float(box.x), float(box.y)};
    if (polygon && polygon->size() >= 3) {
        RasterisePolygon(mask, *polygon, o);
        // The polygon is further limited to the quad.
        ScratchImages::Lease quadLease = _scratch.Take(PIXMAN_a8, box.width, box.height);
        pixman_image_t* quad = quadLease.Image();
        RasterisePolygon(quad, {map.Apply({0, 0}), map.Apply({1, 0}), map.Apply({1, 1}), map.Apply({0, 1})}, o);
        pixman_image_composite32(PIXMAN_OP_IN, quad, nullptr, mask, 0, 0, 0, 0, 0, 0, box.width, box.height);
    } else {
        RasterisePolygon(mask, {map.Apply({0, 0}), map.Apply({1, 0}), map.Apply({1, 1}), map.Apply({0, 1})}, o);
    }
    pixman_image_composite32(PixOp(op), s.image, mask, dst, 0, 0, 0, 0, box.x, box.y, box.width, box.height);
}

uint64_t Compositor::Placement(const Texture2D& tex, const Rect& source, const Affine2D& map, const Color& tint) const {
    return PlaceOf(tex, source, map, tint).Key();
}

// Follows DrawTexture's choice of path step by step; CompositorTest draws maps of one
// placement and compares their bytes, so a change to either shows there.
Compositor::Placed Compositor::PlaceOf(const Texture2D& tex, const Rect& source, const Affine2D& map,
                                       const Color& tint) const {
    if (tint.a <= 0 || source.width <= 0 || source.height <= 0) return {1, 0, 0};  // draws nothing
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    if (IsIntegerTranslation(map) && (tex.IsAlphaOnly() || IsAlphaTint(tint))) {
        // Composited at whole pixels within the source's own.
        mix(2);
        return {h | 1, int(std::lround(map.tx)), int(std::lround(map.ty))};
    }
    if (!cacheTransforms) return {};
    const bool washed = tex.filterMode != FilterMode::Point && !map.Turns() && tex.RowsUniform();
    int32_t steps[5];
    Affine2D q;
    if (!Quantise(map, source, steps, q)) return {};
    const CopyGeometry g(q, source);
    if (!g.ok) return {};
    if (!washed) {
        const size_t bytes = size_t(g.rect.width) * g.rect.height * (tex.IsAlphaOnly() ? 1 : 4);
        if (g.rect.Empty() || TooBigToCopy(bytes)) return {};
    }
    mix(washed ? 3 : 4);
    for (int32_t v : steps) mix(uint32_t(v));
    const Corner at = SnappedCorner(map, source);
    // A part of a texture is kept inside its own pixels (see DrawTexture).
    if (IsPart(tex, source)) {
        const RectInt own = OwnPixels(map.MapRect(source));
        for (int v : {own.x - at.x, own.y - at.y, own.width, own.height}) mix(uint32_t(v));
    }
    return {h | 1, at.x, at.y};
}

uint64_t Compositor::QuadPlacement(const Affine2D& map) {
    const Rect r = map.MapRect({0, 0, 1, 1});
    const bool axis = std::fabs(map.b) < 1e-5f && std::fabs(map.c) < 1e-5f;
    if (!axis || !NearInt(r.x) || !NearInt(r.y) || !NearInt(r.XMax()) || !NearInt(r.YMax())) return 0;
    const RectInt box = OuterRect(r);
    uint64_t h = 0x84222325cbf29ce4ull;
    for (int v : {box.x, box.y, box.width, box.height}) h = (h ^ uint32_t(v)) * 0x100000001b3ull;
    return h | 1;
}

}  // namespace engine::render
