#include "engine/render/Texture2D.h"
#include "engine/render/TextureCover.h"

#include <png.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <condition_variable>
#include <mutex>

#include "engine/core/FileBytes.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"
#include "engine/render/PngErrors.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"

namespace engine::render {
namespace {

std::atomic<uint64_t> g_uid{1};
std::atomic<uint64_t> g_version{1};
std::atomic<size_t> g_liveCount{0};
std::atomic<size_t> g_liveBytes{0};

uint8_t ToByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Sizes above this are refused: a corrupt header must not allocate gigabytes.
constexpr int MAX_SIDE = 16384;
constexpr long MAX_PIXELS = 64L << 20;

bool SizeOk(int w, int h) { return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE && long(w) * h <= MAX_PIXELS; }

}  // namespace

namespace {
struct PngReadState {
    std::span<const uint8_t> data;
    size_t pos = 0;
};

// libpng's reader over PNG bytes in memory. Open checks the signature and reads and checks
// the header (see ReadPngHeader); libpng's structures are freed when the reader goes.
struct PngReader {
    PngReadState state;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, &info, nullptr);
    }
    // libpng's errors land in `error`, which must outlive the reader's next use.
    bool Open(std::span<const uint8_t> bytes, long maxPixels, bool bgr, bool& hasAlpha, std::string& error);
    int Width() const { return int(png_get_image_width(png, info)); }
    int Height() const { return int(png_get_image_height(png, info)); }
};
}  // namespace

struct Texture2D::PendingPng {
    std::vector<uint8_t> bytes;
    std::string path;
    long maxPixels = 0;
    int width = 0, height = 0;
    // Held by whoever reads rows: the frame's thread, or the thread decoding art ahead,
    // which finds the texture through the waiting list and keeps this alive while it reads.
    std::mutex lock;
    // Once decoding has begun (ahead of use, some rows at a time): libpng's reader, the rows
    // read so far (premultiplied as they come) and whether all of them are white.
    PngReader reader;
    std::vector<uint32_t> argb;
    int rowsDone = 0;
    bool alphaOnly = false;
    bool failed = false;
    std::string error;
    // Every row read, or the data found bad: the texture may take the result. Set under
    // `lock`; read without it only to pass over finished ones.
    std::atomic<bool> complete = false;
    PendingPng(std::vector<uint8_t> b, std::string p, long m, int w, int h)
        : bytes(std::move(b)), path(std::move(p)), maxPixels(m), width(w), height(h) {}
    // Reads up to `maxRows` more rows (all of an interlaced image); under `lock`.
    void ReadRows(int maxRows);
};

namespace {

// Art textures waiting for their pixels, oldest first: what the frame loop decodes ahead.
// Textures are made and drawn on the main thread; the lock only guards a texture released
// elsewhere.
std::mutex g_pendingLock;
std::vector<const Texture2D*> g_pendingOrder;
// Told when art is added to the list, for a thread that decodes it ahead.
std::condition_variable g_pendingAdded;

void ForgetPending(const Texture2D* t) {
    std::lock_guard lock(g_pendingLock);
    std::erase(g_pendingOrder, t);
}

}  // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

uint32_t Premultiply(Color32 c) {
    auto m = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return (uint32_t(c.a) << 24) | (m(c.r) << 16) | (m(c.g) << 8) | m(c.b);
}

Color32 Unpremultiply(uint32_t p) {
    uint8_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto u = [&](uint32_t v) {
        uint32_t r = (v * 255 + a / 2) / a;
        return static_cast<uint8_t>(r > 255 ? 255 : r);
    };
    if (a == 255) return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    return {u((p >> 16) & 255), u((p >> 8) & 255), u(p & 255), a};
}

namespace {

// Premultiply and Unpremultiply for one channel, as tables indexed [alpha][value]: whole
// images (a target read back by ReadPixels, then applied; a texture made readable) cost
// a look-up a channel instead of a division, with the very same bytes.
struct ChannelTables {
    uint8_t premultiply[256][256];
    uint8_t unpremultiply[256][256];
    ChannelTables() {
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) {
                premultiply[a][v] = static_cast<uint8_t>((v * a + 127) / 255);
                const Color32 c = Unpremultiply((uint32_t(a) << 24) | uint32_t(v));
                unpremultiply[a][v] = c.b;
            }
    }
};

const ChannelTables& Tables() {
    static const ChannelTables tables;
    return tables;
}

inline Color32 UnpremultiplyByTable(uint32_t p, const ChannelTables& t) {
    const uint8_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    if (a == 255) return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    const uint8_t* u = t.unpremultiply[a];
    return {u[(p >> 16) & 255], u[(p >> 8) & 255], u[p & 255], a};
}

inline uint32_t PremultiplyByTable(Color32 c, const ChannelTables& t) {
    const uint8_t* m = t.premultiply[c.a];
    return (uint32_t(c.a) << 24) | (uint32_t(m[c.r]) << 16) | (uint32_t(m[c.g]) << 8) | m[c.b];
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : _format(format), _uid(g_uid++) {
    ++g_liveCount;
    if (!Reinitialize(width, height, format)) Reinitialize(1, 1, format);
}

Texture2D::~Texture2D() {
    if (_pending) ForgetPending(this);
    if (_image) pixman_image_unref(_image);
    g_liveBytes -= _accounted;
    --g_liveCount;
}

size_t Texture2D::LiveCount() { return g_liveCount; }
size_t Texture2D::LiveBytes() { return g_liveBytes; }

void Texture2D::Account() const {
    size_t now = _pixels.capacity() * sizeof(Color32) + _premul.capacity() * sizeof(uint32_t) + _coverage.capacity() +
                 (_pending ? _pending->bytes.capacity() : 0);
    g_liveBytes += now;
    g_liveBytes -= _accounted;
    _accounted = now;
}

std::shared_ptr<Texture2D> Texture2D::CopyOf(const Texture2D& other) {
    other.EnsurePixels();
    auto t = Create(other._width, other._height, other._format);
    t->filterMode = other.filterMode;
    if (!other._readable) {
        // Copy the published side as it is: reading the source would double it for good.
        t->_premul = other._premul;
        t->_coverage = other._coverage;
        t->_coverageStride = other._coverageStride;
        t->WrapImage();
        t->_alphaOnly = other._alphaOnly;
        t->_version = g_version++;
        t->DropCpuSide();
        return t;
    }
    t->_pixels = other._pixels;
    t->Apply();
    return t;
}

void Texture2D::MakeReadable() const {
    EnsurePixels();
    if (_readable) return;
    _pixels.resize(size_t(_width) * _height);
    if (IsCoverage()) {
        // White with the coverage, as the premultiplied white shape would come back.
        for (int y = 0; y < _height; ++y) {
            const uint8_t* row = &_coverage[size_t(_height - 1 - y) * _coverageStride];
            Color32* out = &_pixels[size_t(y) * _width];
            for (int x = 0; x < _width; ++x) out[x] = row[x] ? Color32{255, 255, 255, row[x]} : Color32{};
        }
        _readable = true;
        Account();
        return;
    }
    const ChannelTables& tables = Tables();
    for (int y = 0; y < _height; ++y) {
        const uint32_t* row = &_premul[size_t(_height - 1 - y) * _width];
        Color32* out = &_pixels[size_t(y) * _width];
        for (int x = 0; x < _width; ++x) out[x] = UnpremultiplyByTable(row[x], tables);
    }
    _readable = true;
    Account();
}

const std::vector<RectInt>& Texture2D::Cover() const { return Derived(_cover, TextureCover); }

const RectInt& Texture2D::OpaqueRect() const { return Derived(_opaque, TextureOpaqueRect); }

const std::vector<RectInt>& Texture2D::OpaqueCover() const { return Derived(_opaqueCover, TextureOpaqueCover); }

const RectInt& Texture2D::UniformRect() const { return Derived(_uniform, TextureUniformRect); }

bool Texture2D::RowsUniform() const { return Derived(_rowsUniform, TextureRowsUniform); }

uint8_t Texture2D::GetPublishedAlpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    EnsurePixels();
    return PublishedAlphaAt(x, _height - 1 - y);
}

uint8_t Texture2D::PublishedAlphaAt(int x, int row) const {
    if (IsCoverage()) return _coverage[size_t(row) * _coverageStride + x];
    if (_premul.empty()) return 0;
    return uint8_t(_premul[size_t(row) * _width + x] >> 24);
}

std::shared_ptr<Texture2D> Texture2D::Downscaled(const Texture2D& src, int width, int height) {
    src.EnsurePixels();
    width = std::clamp(width, 1, src._width);
    height = std::clamp(height, 1, src._height);
    auto t = Create(width, height, src._format);
    t->filterMode = src.filterMode;
    // Box filter with fractional edges: output pixel (x, y) averages the source area
    // [x * sx, (x + 1) * sx) x [y * sy, (y + 1) * sy), in premultiplied values.
    const double sx = double(src._width) / width, sy = double(src._height) / height;
    std::vector<double> acc(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0);
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int iy = int(y0); iy < std::min(src._height, int(std::ceil(y1))); ++iy) {
            const double wy = std::min(y1, iy + 1.0) - std::max(y0, double(iy));
            const uint32_t* row = src.IsCoverage() ? nullptr : &src._premul[size_t(iy) * src._width];
            for (int x = 0; x < width; ++x) {
                const double x0 = x * sx, x1 = (x + 1) * sx;
                double* a = &acc[size_t(x) * 4];
                for (int ix = int(x0); ix < std::min(src._width, int(std::ceil(x1))); ++ix) {
                    const double w = wy * (std::min(x1, ix + 1.0) - std::max(x0, double(ix)));
                    const uint32_t p = row ? row[ix] : uint32_t(src.PublishedAlphaAt(ix, iy)) * 0x01010101u;
                    a[0] += w * (p >> 24);
                    a[1] += w * ((p >> 16) & 255);
                    a[2] += w * ((p >> 8) & 255);
                    a[3] += w * (p & 255);
                }
            }
        }
        // Published rows run top first; the CPU side bottom first.
        Color32* out = &t->_pixels[size_t(height - 1 - y) * width];
        const double norm = 1.0 / (sx * sy);
        for (int x = 0; x < width; ++x) {
            const double* a = &acc[size_t(x) * 4];
            auto v = [&](double c) { return uint32_t(std::clamp(std::lround(c * norm), 0l, 255l)); };
            const uint32_t alpha = v(a[0]);
            const uint32_t r = std::min(v(a[1]), alpha), g = std::min(v(a[2]), alpha), b = std::min(v(a[3]), alpha);
            out[x] = Unpremultiply(alpha << 24 | r << 16 | g << 8 | b);
        }
    }
    t->Apply(true);
    return t;
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    if (!SizeOk(width, height)) {
        Log::Error("Texture2D: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    // New pixels throughout: the file's are no longer wanted.
    if (_pending) {
        ForgetPending(this);
        _pending.reset();
    }
    _width = width;
    _height = height;
    _format = format;
    Color32 clear = format == TextureFormat::RGB8 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
    _pixels.assign(size_t(width) * height, clear);
    _readable = true;
    // What Apply would publish for a blank image, without its pass over every pixel (a
    // photograph or a picture's layer is made blank first, then filled).
    if (!_image || _premul.size() != _pixels.size() || pixman_image_get_width(_image) != _width) AllocateImage();
    const uint32_t published = clear.a == 0 ? 0u : 0xFF000000u;
    std::fill(_premul.begin(), _premul.end(), published);
    _alphaOnly = format == TextureFormat::RGBA8;
    _version = g_version++;
    Account();
    return true;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    EnsurePixels();
    // One pixel of an unreadable texture is read from the published side, leaving it so.
    if (!_readable && IsCoverage()) {
        const uint8_t a = PublishedAlphaAt(x, _height - 1 - y);
        return a ? Color32{255, 255, 255, a} : Color32{};
    }
    if (!_readable) return UnpremultiplyByTable(_premul[size_t(_height - 1 - y) * _width + x], Tables());
    return _pixels[size_t(y) * _width + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    MakeReadable();
    if (_format == TextureFormat::RGB8) c.a = 255;
    _pixels[size_t(y) * _width + x] = c;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    const size_t count = size_t(_width) * _height;
    if (pixels.size() != count) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels for a texture of " +
                   std::to_string(count));
        return false;
    }
    // Every pixel is replaced: no need to rebuild the old ones first. The published side
    // keeps the old ones until Apply, so a pending texture gets them now.
    EnsurePixels();
    _pixels.resize(count);
    _readable = true;
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
    if (_format == TextureFormat::RGB8)
        for (auto& p : _pixels) p.a = 255;
    return true;
}

void Texture2D::Fill(Color32 c) {
    EnsurePixels();
    if (_format == TextureFormat::RGB8) c.a = 255;
    _pixels.assign(size_t(_width) * _height, c);
    _readable = true;
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    RenderTexture* src = RenderTexture::Active();
    if (!src) {
        Log::Error("Texture2D.ReadPixels: no active render target");
        return;
    }
    // The columns that lie inside both sides (the same for every row).
    const int x0 = std::max({0, -source.x, -destX});
    const int x1 = std::min({source.width, src->Width() - source.x, _width - destX});
    // And the rows: a read that covers nothing leaves the texture as it was.
    const int y0 = std::max({0, -source.y, -destY});
    const int y1 = std::min({source.height, src->Height() - source.y, _height - destY});
    if (x0 >= x1 || y0 >= y1) return;
    MakeReadable();
    const ChannelTables& tables = Tables();
    const uint32_t* srcPixels = src->Data();
    const bool opaque = _format == TextureFormat::RGB8;
    for (int y = y0; y < y1; ++y) {
        const int sy = source.y + y, dy = destY + y;
        // The target keeps its rows top first, the CPU side bottom first.
        const uint32_t* in = srcPixels + size_t(src->Height() - 1 - sy) * src->Width() + source.x;
        Color32* out = &_pixels[size_t(dy) * _width + destX];
        for (int x = x0; x < x1; ++x) {
            Color32 c = UnpremultiplyByTable(in[x], tables);
            if (opaque) c.a = 255;
            out[x] = c;
        }
    }
}

void Texture2D::AllocateImage() {
    std::vector<uint8_t>().swap(_coverage);
    _coverageStride = 0;
    _premul.assign(size_t(_width) * _height, 0);
    WrapImage();
}

void Texture2D::WrapImage() {
    if (_image) pixman_image_unref(_image);
    if (IsCoverage())
        _image = pixman_image_create_bits(PIXMAN_a8, _width, _height, reinterpret_cast<uint32_t*>(_coverage.data()),
                                          _coverageStride);
    else
        _image = pixman_image_create_bits(PIXMAN_a8r8g8b8, _width, _height, _premul.data(), _width * 4);
}

void Texture2D::Apply(bool makeNoLongerReadable) {
    // Nothing was changed on the CPU side since it was released.
    if (!_readable) return;
    if (!_image || _premul.size() != _pixels.size() || pixman_image_get_width(_image) != _width) AllocateImage();
    bool alphaOnly = _format == TextureFormat::RGBA8;
    const ChannelTables& tables = Tables();
    for (int y = 0; y < _height; ++y) {
        const Color32* row = &_pixels[size_t(_height - 1 - y) * _width];
        uint32_t* out = &_premul[size_t(y) * _width];
        for (int x = 0; x < _width; ++x) {
            Color32 c = row[x];
            if (alphaOnly && c.a != 0 && (c.r != 255 || c.g != 255 || c.b != 255)) alphaOnly = false;
            // Clear and opaque pixels (most of a shape's box) need no multiply.
            if (c.a == 0)
                out[x] = 0;
            else if (c.a == 255)
                out[x] = 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
            else
                out[x] = PremultiplyByTable(c, tables);
        }
    }
    _alphaOnly = alphaOnly;
    _version = g_version++;
    if (makeNoLongerReadable)
        DropCpuSide();
    else
        Account();
}

std::shared_ptr<Texture2D> Texture2D::FromCoverage(int width, int height, std::vector<uint8_t> rows) {
    auto t = Create(1, 1);
    if (!SizeOk(width, height) || rows.size() != size_t(COVERAGE_STRIDE(width)) * size_t(height)) {
        Log::Error("Texture2D: coverage rows of " + std::to_string(rows.size()) + " bytes for " +
                   std::to_string(width) + "x" + std::to_string(height));
        return t;
    }
    t->_width = width;
    t->_height = height;
    t->_format = TextureFormat::RGBA8;
    std::vector<uint32_t>().swap(t->_premul);
    t->_coverageStride = COVERAGE_STRIDE(width);
    t->_coverage = std::move(rows);
    t->WrapImage();
    t->_alphaOnly = true;
    t->_version = g_version++;
    t->DropCpuSide();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromCoverage(int width, int height, const uint8_t* alpha, int stride) {
    auto t = Create(1, 1);
    if (!SizeOk(width, height)) {
        Log::Error("Texture2D: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return t;
    }
    t->_width = width;
    t->_height = height;
    t->_format = TextureFormat::RGBA8;
    std::vector<uint32_t>().swap(t->_premul);
    // Both run top first: one copy when the rows are laid out alike (a cairo a8 surface's
    // are), else row by row. Appended: no zeroes written first.
    t->_coverageStride = COVERAGE_STRIDE(width);
    const size_t bytes = size_t(t->_coverageStride) * height;
    t->_coverage.clear();
    t->_coverage.reserve(bytes);
    if (stride == t->_coverageStride) {
        t->_coverage.insert(t->_coverage.end(), alpha, alpha + bytes);
    } else {
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = alpha + size_t(y) * stride;
            t->_coverage.insert(t->_coverage.end(), src, src + width);
            t->_coverage.resize(size_t(y + 1) * t->_coverageStride, 0);
        }
    }
    t->WrapImage();
    t->_alphaOnly = true;
    t->_version = g_version++;
    t->DropCpuSide();
    return t;
}

void Texture2D::PublishCoverage(const RectInt& rect, const uint8_t* alpha, int stride) {
    const RectInt r = rect.Intersect({0, 0, _width, _height});
    EnsurePixels();
    if (_readable) DropCpuSide();
    if (IsCoverage()) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            const uint8_t* src = alpha + size_t(y - rect.y) * stride + (r.x - rect.x);
            std::copy(src, src + r.width, &_coverage[size_t(_height - 1 - y) * _coverageStride + r.x]);
        }
        _version = g_version++;
        return;
    }
    if (!_alphaOnly) {
        // Other colours than white: the rest becomes its coverage in white.
        for (uint32_t& p : _premul) p = (p >> 24) * 0x01010101u;
        _alphaOnly = true;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* src = alpha + size_t(y - rect.y) * stride + (r.x - rect.x);
        uint32_t* out = &_premul[size_t(_height - 1 - y) * _width + r.x];
        for (int x = 0; x < r.width; ++x) out[x] = uint32_t(src[x]) * 0x01010101u;
    }
    _version = g_version++;
}

// Const like MakeReadable: the CPU side is a cache of the published pixels once dropped.
void Texture2D::DropCpuSide() const {
    std::vector<Color32>().swap(_pixels);
    _readable = false;
    Account();
}

// ---- PNG ------------------------------------------------------------------------------

namespace {

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (s->pos + n > s->data.size()) png_error(png, "truncated PNG data");
    std::memcpy(out, s->data.data() + s->pos, n);
    s->pos += n;
}

// libpng reports an error by a longjmp to the last setjmp. The functions that call setjmp
// hold no C++ object to destroy and catch nothing: a longjmp would skip a destructor, and
// the web build's WebAssembly exceptions and emscripten's setjmp cannot share a function.

// The header, checked against the limits, and the transforms to straight RGBA (BGRA with
// `bgr`).
bool ReadPngHeader(png_structp png, png_infop info, PngReadState* state, long maxPixels, bool bgr, bool& hasAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, PngRead);
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (!SizeOk(int(pw), int(ph)) || long(pw) * long(ph) > maxPixels) {
        char why[96];
        std::snprintf(why, sizeof why, "PNG image of %lu x %lu pixels is over the limit of %ld pixels",
                      static_cast<unsigned long>(pw), static_cast<unsigned long>(ph), maxPixels);
        png_error(png, why);
    }
    // Deflate packs at most 1032 bytes into one, so a header claiming more rows than the
    // file could hold is refused before the rows are allocated.
    const double rawBytes = double(ph) * (double(png_get_rowbytes(png, info)) + 1);
    if (rawBytes > 1032.0 * double(state->data.size())) png_error(png, "PNG image is larger than its data can hold");
    hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // B, G, R, A in memory is the word 0xAARRGGBB on the little-endian machines we build for.
    if (bgr) png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool PngReader::Open(std::span<const uint8_t> bytes, long maxPixels, bool bgr, bool& hasAlpha, std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
    if (!png) return false;
    info = png_create_info_struct(png);
    if (!info) return false;
    state = {bytes, 0};
    return ReadPngHeader(png, info, &state, maxPixels, bgr, hasAlpha);
}

bool ReadPngRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The next `count` rows of a non-interlaced image.
bool ReadSomePngRows(png_structp png, png_bytep* rows, int count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_rows(png, rows, nullptr, png_uint_32(count));
    return true;
}

bool FinishPngRows(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

// Decodes into straight RGBA rows, the bottom row first as the CPU side keeps them (no
// second copy to turn them over); or, with `argb`, into straight 0xAARRGGBB words top row
// first, as the published side keeps them once premultiplied.
bool DecodePng(std::span<const uint8_t> bytes, long maxPixels, int& w, int& h, bool& hasAlpha,
               std::vector<Color32>* rgba, std::vector<uint32_t>* argb, std::string& error) {
    PngReader reader;
    bool ok = reader.Open(bytes, maxPixels, argb != nullptr, hasAlpha, error);
    if (ok) {
        w = reader.Width();
        h = reader.Height();
        std::vector<png_bytep> rows(h);
        if (argb) {
            argb->resize(size_t(w) * h);
            for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(&(*argb)[size_t(y) * w]);
        } else {
            rgba->assign(size_t(w) * h, Color32{});
            for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(&(*rgba)[size_t(h - 1 - y) * w]);
        }
        ok = ReadPngRows(reader.png, rows.data());
    }
    if (!ok && error.empty()) error = "bad PNG data";
    return ok;
}

// The header alone, checked as DecodePng checks it: what an art file will decode to.
bool ReadPngSize(std::span<const uint8_t> bytes, long maxPixels, int& w, int& h, bool& hasAlpha, std::string& error) {
    PngReader reader;
    const bool ok = reader.Open(bytes, maxPixels, true, hasAlpha, error);
    if (ok) {
        w = reader.Width();
        h = reader.Height();
    }
    if (!ok && error.empty()) error = "bad PNG data";
    return ok;
}

// Straight 0xAARRGGBB words premultiplied in place, through the same tables as Apply (the
// same values); true when every visible pixel is white.
bool PremultiplyArt(std::span<uint32_t> argb, bool hasAlpha, const ChannelTables& tables) {
    bool alphaOnly = hasAlpha;
    for (uint32_t& p : argb) {
        const uint32_t a = p >> 24;
        if (alphaOnly && a != 0 && (p & 0xFFFFFFu) != 0xFFFFFFu) alphaOnly = false;
        if (a == 0)
            p = 0;
        else if (a != 255)
            p = PremultiplyByTable({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(a)}, tables);
    }
    return alphaOnly;
}

}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    FrameTrace::Scope mark("PNG encode");
    // Encoding an unreadable texture (a photograph being saved or shared) leaves it so.
    const bool wasReadable = _readable;
    MakeReadable();
    struct Release {
        const Texture2D& t;
        bool keep;
        ~Release() {
            if (!keep) t.DropCpuSide();
        }
    } release{*this, wasReadable};
    std::vector<uint8_t> out;
    std::string error;
    const bool rgb = _format == TextureFormat::RGB8;
    const int channels = rgb ? 3 : 4;
    std::vector<uint8_t> rowsData(size_t(_width) * _height * channels);
    for (int y = 0; y < _height; ++y) {
        const Color32* src = &_pixels[size_t(_height - 1 - y) * _width];
        uint8_t* dst = &rowsData[size_t(y) * _width * channels];
        for (int x = 0; x < _width; ++x) {
            dst[x * channels + 0] = src[x].r;
            dst[x * channels + 1] = src[x].g;
            dst[x * channels + 2] = src[x].b;
            if (!rgb) dst[x * 4 + 3] = src[x].a;
        }
    }
    std::vector<png_bytep> rows(_height);
    for (int y = 0; y < _height; ++y) rows[y] = &rowsData[size_t(y) * _width * channels];
    png_structp png = png_writer::Create(&error);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    const bool ok = info && png_writer::WriteHeader(png, info, &out, _width, _height, rgb) &&
                    png_writer::WriteRows(png, rows.data()) && png_writer::WriteEnd(png);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        Log::Error("EncodeToPNG failed: " + error);
        return {};
    }
    return out;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* errorOut, long maxPixels) {
    FrameTrace::Scope mark("PNG decode");
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<Color32> rows;
    std::string error;
    if (!DecodePng(bytes, maxPixels, w, h, alpha, &rows, nullptr, error)) {
        if (errorOut) *errorOut = error;
        return false;
    }
    if (_pending) {
        ForgetPending(this);
        _pending.reset();
    }
    _width = w;
    _height = h;
    _format = alpha ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    _pixels = std::move(rows);
    _readable = true;
    Apply();
    return true;
}

std::shared_ptr<Texture2D> Texture2D::FromPremultiplied(int width, int height, std::vector<uint32_t> pixels) {
    auto t = Create(1, 1);
    if (!SizeOk(width, height) || pixels.size() != size_t(width) * height) {
        Log::Error("Texture2D: bad premultiplied image of " + std::to_string(width) + "x" + std::to_string(height));
        return t;
    }
    t->_width = width;
    t->_height = height;
    t->_format = TextureFormat::RGBA8;
    t->_premul = std::move(pixels);
    bool alphaOnly = true;
    for (uint32_t p : t->_premul) {
        const uint32_t a = p >> 24;
        if (a != 0 && p != a * 0x01010101u) {
            alphaOnly = false;
            break;
        }
    }
    t->_alphaOnly = alphaOnly;
    t->WrapImage();
    t->_version = g_version++;
    t->DropCpuSide();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromPNG(std::span<const uint8_t> bytes, std::string* errorOut, long maxPixels) {
    auto t = Create(1, 1);
    int w = 0, h = 0;
    bool alpha = false;
    std::string error;
    // Decoded straight into the published buffer and premultiplied there: art is never
    // read back, so it needs neither the CPU side's copy nor a pass turning it over.
    std::vector<uint32_t> argb;
    if (!DecodePng(bytes, maxPixels, w, h, alpha, nullptr, &argb, error)) {
        if (errorOut) *errorOut = error;
        return nullptr;
    }
    const bool alphaOnly = PremultiplyArt(argb, alpha, Tables());
    t->_width = w;
    t->_height = h;
    t->_format = alpha ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    t->_premul = std::move(argb);
    t->WrapImage();
    t->_alphaOnly = alphaOnly;
    t->_version = g_version++;
    t->DropCpuSide();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadPNGFile(const std::string& path, std::string* errorOut, long maxPixels) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, errorOut)) return nullptr;
    int w = 0, h = 0;
    bool alpha = false;
    std::string error;
    if (!ReadPngSize(bytes, maxPixels, w, h, alpha, error)) {
        if (errorOut) *errorOut = error;
        return nullptr;
    }
    auto t = Create(1, 1);
    t->_width = w;
    t->_height = h;
    t->_format = alpha ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    // No image until the pixels come (the placeholder's would show a freed buffer).
    std::vector<uint32_t>().swap(t->_premul);
    pixman_image_unref(t->_image);
    t->_image = nullptr;
    t->_pending = std::make_shared<PendingPng>(std::move(bytes), path, maxPixels, w, h);
    {
        std::lock_guard lock(g_pendingLock);
        g_pendingOrder.push_back(t.get());
    }
    g_pendingAdded.notify_all();
    // A version taken here as an eager decode takes one: every later texture keeps the
    // version it had, and the renderer's caches, keyed on versions, choose as before.
    t->_version = g_version++;
    t->DropCpuSide();
    return t;
}

void Texture2D::DecodePending() const { DecodeRows(_height); }

void Texture2D::PendingPng::ReadRows(int maxRows) {
    if (complete) return;
    bool ok = true;
    if (!reader.png) {
        bool hasAlpha = false;
        ok = reader.Open(bytes, maxPixels, true, hasAlpha, error) && reader.Width() == width &&
             reader.Height() == height;
        alphaOnly = hasAlpha;
        if (ok) argb.resize(size_t(width) * height);
    }
    if (ok) {
        // An interlaced image comes in passes over the whole picture: all at once.
        const bool interlaced = png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE;
        const int count = interlaced ? height : std::min(maxRows, height - rowsDone);
        std::vector<png_bytep> rows(size_t(interlaced ? height : count));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = reinterpret_cast<png_bytep>(&argb[(size_t(rowsDone) + i) * size_t(width)]);
        png_set_error_fn(reader.png, &error, PngError, PngWarning);
        ok = interlaced ? ReadPngRows(reader.png, rows.data()) : ReadSomePngRows(reader.png, rows.data(), count);
        if (ok) {
            const std::span<uint32_t> done(&argb[size_t(rowsDone) * width], size_t(count) * width);
            alphaOnly = PremultiplyArt(done, alphaOnly, Tables());
            rowsDone += count;
            if (rowsDone < height) return;
            if (!interlaced) ok = FinishPngRows(reader.png);
        }
    }
    failed = !ok;
    complete = true;
}

// Const as every reader that needs the pixels is: the texture already stands for them.
void Texture2D::DecodeRows(int maxRows) const {
    FrameTrace::Scope mark("PNG decode");
    {
        // Waits for a band the thread decoding ahead is reading, if any.
        std::lock_guard hold(_pending->lock);
        _pending->ReadRows(maxRows);
        if (!_pending->complete) return;
    }
    TakeDecodedPixels();
}

void Texture2D::TakeDecodedPixels() const {
    // Off the list first: a thread decoding ahead finds the pending part only through it.
    ForgetPending(this);
    const std::shared_ptr<PendingPng> pending = std::move(_pending);
    auto& self = const_cast<Texture2D&>(*this);  // never made const: always a shared_ptr's
    if (!pending->failed) {
        self._alphaOnly = pending->alphaOnly;
        self._premul = std::move(pending->argb);
    } else {
        const std::string& error = pending->error;
        Log::Error("Texture2D: cannot decode " + pending->path + ": " + (error.empty() ? "bad PNG data" : error));
        self._premul.assign(size_t(_width) * _height, _format == TextureFormat::RGB8 ? 0xFF000000u : 0u);
        self._alphaOnly = _format == TextureFormat::RGBA8;
    }
    self.WrapImage();
    Account();
}

bool Texture2D::DecodeAheadOffThread(long pixels) {
    std::shared_ptr<PendingPng> next;
    {
        std::lock_guard lock(g_pendingLock);
        for (const Texture2D* t : g_pendingOrder)
            if (!t->_pending->complete) {
                next = t->_pending;
                break;
            }
    }
    if (!next) return false;
    std::lock_guard hold(next->lock);
    next->ReadRows(int(std::clamp(pixels / next->width, 1L, long(next->height))));
    return true;
}

void Texture2D::WaitForArtToDecode(std::chrono::milliseconds most, const std::atomic<bool>& giveUp) {
    std::unique_lock lock(g_pendingLock);
    g_pendingAdded.wait_for(lock, most, [&] {
        return giveUp || std::any_of(g_pendingOrder.begin(), g_pendingOrder.end(),
                                     [](const Texture2D* t) { return !t->_pending->complete; });
    });
}

void Texture2D::WakeArtDecoders() {
    // Through the lock: a waiter is either before its check (and sees what the caller set)
    // or already waiting (and is woken).
    { std::lock_guard lock(g_pendingLock); }
    g_pendingAdded.notify_all();
}

int Texture2D::TakeArtDecodedAhead() {
    int taken = 0;
    for (;;) {
        const Texture2D* done = nullptr;
        {
            std::lock_guard lock(g_pendingLock);
            for (const Texture2D* t : g_pendingOrder)
                if (t->_pending->complete) {
                    done = t;
                    break;
                }
        }
        if (!done) return taken;
        {
            // The decoding thread may still be leaving the last band it read.
            std::lock_guard hold(done->_pending->lock);
        }
        done->TakeDecodedPixels();
        ++taken;
    }
}

size_t Texture2D::PendingDecodes() {
    std::lock_guard lock(g_pendingLock);
    return g_pendingOrder.size();
}

long Texture2D::NextPendingPixels() {
    std::lock_guard lock(g_pendingLock);
    if (g_pendingOrder.empty()) return 0;
    const Texture2D& t = *g_pendingOrder.front();
    std::lock_guard hold(t._pending->lock);
    return long(t._width) * (t._height - t._pending->rowsDone);
}

long Texture2D::DecodePendingPixels(long pixels) {
    const Texture2D* next = nullptr;
    {
        std::lock_guard lock(g_pendingLock);
        if (g_pendingOrder.empty()) return 0;
        next = g_pendingOrder.front();
    }
    const int rows = int(std::clamp(pixels / next->_width, 1L, long(next->_height)));
    long done = 0;
    {
        std::lock_guard hold(next->_pending->lock);
        done = long(std::min(rows, next->_height - next->_pending->rowsDone)) * next->_width;
    }
    next->DecodeRows(rows);
    return done;
}

bool Texture2D::DecodeNextPending() {
    const Texture2D* next = nullptr;
    {
        std::lock_guard lock(g_pendingLock);
        if (g_pendingOrder.empty()) return false;
        next = g_pendingOrder.front();
    }
    next->EnsurePixels();
    return true;
}

bool Texture2D::WritePNGFile(const std::string& path, std::string* error) const {
    auto bytes = EncodeToPNG();
    if (bytes.empty()) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    return WriteFileBytes(path, bytes, error);
}

}  // namespace engine::render
