#pragma once
// A texture: pixels on the CPU side (straight colour, row 0 at the bottom) and, after
// Apply(), a premultiplied copy that the compositor draws from. Changing pixels shows
// only after Apply(), as with a GPU upload; LoadImage applies by itself.
//
// Apply(true) drops the CPU side once it is published, halving the texture's memory:
// textures that are drawn but never read or edited again (art files, rasterised shapes,
// text, photographs, paint tiles) are made so. GetPixel32 and EncodeToPNG read one from
// its published pixels and leave it unreadable; GetPixels32 and the writers rebuild the
// CPU side for good. Partly transparent colours come back within the rounding of
// premultiplication.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"

typedef union pixman_image pixman_image_t;

namespace engine::render {

enum class TextureFormat { RGBA8, RGB8 };
enum class FilterMode { Point, Bilinear };

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }
};

// Premultiplied 0xAARRGGBB, the compositor's pixel.
uint32_t Premultiply(Color32 c);
Color32 Unpremultiply(uint32_t argb);

class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA8) {
        return std::make_shared<Texture2D>(width, height, format);
    }
    // A copy of another texture's pixels (applied).
    static std::shared_ptr<Texture2D> CopyOf(const Texture2D& other);

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    FilterMode filterMode = FilterMode::Bilinear;

    // New size (and format); the pixels become transparent black. False for a bad size.
    bool Reinitialize(int width, int height, TextureFormat format);
    bool Reinitialize(int width, int height) { return Reinitialize(width, height, _format); }
    bool Resize(int width, int height) { return Reinitialize(width, height, _format); }

    // Pixel (x, y) with y = 0 the bottom row. Out of range reads transparent black and
    // writes are ignored. RGB8 textures keep alpha at 255.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    void SetPixel32(int x, int y, Color32 c);
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }
    // Every pixel, rows from the bottom. SetPixels32 needs exactly Width * Height values.
    const std::vector<Color32>& GetPixels32() const {
        MakeReadable();
        return _pixels;
    }
    bool SetPixels32(std::span<const Color32> pixels);
    void Fill(Color32 c);

    // Copies `source` (pixels, bottom-left origin) of the active render target (the
    // screen framebuffer unless a render texture is active) to (destX, destY) here.
    // Parts outside either side are skipped. Needs Apply() before drawing shows it.
    void ReadPixels(const RectInt& source, int destX, int destY);

    // Publishes the CPU pixels to the compositor; with `makeNoLongerReadable` the CPU
    // copy is released afterwards.
    void Apply(bool makeNoLongerReadable = false);
    bool IsReadable() const { return _readable; }
    // Alpha of pixel (x, y), y = 0 the bottom row, from the published pixels (exact, and
    // it keeps an unreadable texture unreadable). Out of range reads 0.
    uint8_t GetPublishedAlpha(int x, int y) const;
    // The published pixels (premultiplied 0xAARRGGBB, top row first), for whole-image
    // passes over a texture kept unreadable; empty for a coverage texture (its a8 image).
    std::span<const uint32_t> PublishedPixels() const {
        EnsurePixels();
        return _premul;
    }

    // Pixel budgets a PNG's header is checked against before anything is allocated. PNG
    // bytes handed over in memory are downloads or files of our own (snapshots), held to
    // the tighter budget; the game's art files to the looser one.
    static constexpr long DOWNLOADED_MAX_PIXELS = 2048L * 2048;
    static constexpr long GAME_ART_MAX_PIXELS = 4096L * 4096;

    // PNG of the pixels (RGBA or RGB by format). Empty on failure.
    std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size and pixels from PNG bytes (the format becomes RGBA8 when the image
    // has alpha, else RGB8), then applies. False, with the texture unchanged, on bad data
    // or an image of more than maxPixels.
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr,
                   long maxPixels = DOWNLOADED_MAX_PIXELS);
    // A white shape of coverage `alpha` (rows top first, `stride` bytes apart), published
    // at once as an alpha-only texture and unreadable: no straight colour on the way. Its
    // published image is the coverage itself (a8): a quarter of the bytes to write and keep.
    static std::shared_ptr<Texture2D> FromCoverage(int width, int height, const uint8_t* alpha, int stride);
    // The same from rows laid out as the texture keeps them, COVERAGE_STRIDE(width) bytes
    // apart (as a cairo a8 surface's are), taken over without a copy. Rows of another
    // size are refused with an error (a 1x1 blank texture).
    static std::shared_ptr<Texture2D> FromCoverage(int width, int height, std::vector<uint8_t> rows);
    static constexpr int COVERAGE_STRIDE(int width) { return (width + 3) & ~3; }
    // Publishes coverage `alpha` (rows from the bottom, `stride` bytes apart, the first
    // byte at (rect.x, rect.y)) over `rect` of the published pixels, the rest unchanged:
    // the texture becomes an unreadable white shape, as FromCoverage makes.
    void PublishCoverage(const RectInt& rect, const uint8_t* alpha, int stride);
    // Premultiplied 0xAARRGGBB pixels, rows top first (a render target's), taken over as
    // the published side of an unreadable texture: no copy and no straight colour.
    static std::shared_ptr<Texture2D> FromPremultiplied(int width, int height, std::vector<uint32_t> pixels);
    // Art to draw: these come back unreadable (see Apply).
    static std::shared_ptr<Texture2D> FromPNG(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                              long maxPixels = DOWNLOADED_MAX_PIXELS);
    // Art files are read and their header checked at once (size, format, limits: a bad
    // header gives null), but their pixels are decoded when something first needs them
    // (drawing, reading, copying): art of screens not shown yet costs nothing at start-up.
    // A fault in the pixel data then logs an error and leaves the texture transparent.
    static std::shared_ptr<Texture2D> LoadPNGFile(const std::string& path, std::string* error = nullptr,
                                                  long maxPixels = GAME_ART_MAX_PIXELS);
    // True while a texture from LoadPNGFile still waits for its pixels.
    bool IsDecodePending() const { return _pending != nullptr; }
    // Art textures still waiting for their pixels, and the pixels of the next one that
    // DecodeNextPending would decode (0 when none waits).
    static size_t PendingDecodes();
    static long NextPendingPixels();
    // Decodes the texture that has waited longest; false when none waits.
    static bool DecodeNextPending();
    // Decodes about `pixels` more of the texture that has waited longest (whole rows, at
    // least one; a big image takes several calls) and returns how many it decoded (0 when
    // none waits). The frame loop calls it in the time a frame leaves, so that art is ready
    // before it is first drawn, without one long decode in any frame.
    static long DecodePendingPixels(long pixels);
    // For a thread of its own that decodes art ahead (natively; the browser has one
    // thread): reads about `pixels` more of the oldest texture whose rows are not all read
    // and returns false when there is none. The texture takes the rows on the frame's
    // thread, when it is first read or at TakeArtDecodedAhead; a reader that comes while a
    // band is being read waits for that band, then reads the rest itself.
    static bool DecodeAheadOffThread(long pixels);
    // Returns once there is art whose rows are not all read, or after `most`, or once
    // `giveUp` is set and WakeArtDecoders called.
    static void WaitForArtToDecode(std::chrono::milliseconds most, const std::atomic<bool>& giveUp);
    static void WakeArtDecoders();
    // On the frame's thread: the textures whose rows were all read off it take their
    // pixels (and let the file's bytes go). Returns how many.
    static int TakeArtDecodedAhead();
    // A copy reduced to `width` x `height` by averaging the pixels each output pixel
    // covers (premultiplied, so transparent pixels don't darken edges); unreadable.
    static std::shared_ptr<Texture2D> Downscaled(const Texture2D& source, int width, int height);
    bool WritePNGFile(const std::string& path, std::string* error = nullptr) const;

    // --- compositor side ---
    // Premultiplied a8r8g8b8 image of the last Apply (top row first), or the a8 coverage
    // of a texture made by FromCoverage; never null.
    pixman_image_t* Image() const {
        EnsurePixels();
        return _image;
    }
    // True when every applied pixel is white with some alpha: the texture can then be
    // drawn as a coverage mask under a solid tint, which is much cheaper.
    bool IsAlphaOnly() const {
        EnsurePixels();
        return _alphaOnly;
    }
    uint64_t Uid() const { return _uid; }
    // Changes at every Apply (caches key on it).
    uint64_t Version() const { return _version; }
    // Where the published pixels are not transparent: a few rectangles of the image
    // (TextureCover), worked out once per version.
    const std::vector<RectInt>& Cover() const;
    // A rectangle of the image where every pixel is opaque (TextureOpaqueRect), worked out
    // once per version when asked for.
    const RectInt& OpaqueRect() const;
    // A few rectangles of the image, each wholly opaque (TextureOpaqueCover): what a
    // frame or a sheet with a hole hides. Worked out once per version when asked for.
    const std::vector<RectInt>& OpaqueCover() const;
    // A rectangle of the image all of the centre texel's value (TextureUniformRect),
    // worked out once per version when asked for.
    const RectInt& UniformRect() const;
    // Every row one colour (TextureRowsUniform), worked out once per version when asked for.
    bool RowsUniform() const;

    // Textures alive in the process and the bytes their pixels hold (for memory stats).
    static size_t LiveCount();
    static size_t LiveBytes();

private:
    // The file's bytes of art whose pixels are not decoded yet (LoadPNGFile).
    struct PendingPng;
    mutable std::shared_ptr<PendingPng> _pending;
    // Every reader of the published side goes through this: a pending texture is, to
    // them, the decoded one (its version does not change when the pixels arrive).
    void EnsurePixels() const {
        if (_pending) DecodePending();
    }
    void DecodePending() const;
    // Reads up to `maxRows` more rows; the texture gets its pixels when the last comes.
    void DecodeRows(int maxRows) const;
    // The decoded rows (or, after bad data, a transparent image) become the pixels.
    void TakeDecodedPixels() const;
    void AllocateImage();
    // Points the compositor's image at the current premultiplied buffer.
    void WrapImage();
    // Keeps the process-wide byte count in step with this texture's buffers.
    void Account() const;
    mutable size_t _accounted = 0;

    int _width = 0, _height = 0;
    TextureFormat _format;
    // Rebuilds the CPU side of an unreadable texture from the published pixels.
    void MakeReadable() const;
    void DropCpuSide() const;
    mutable std::vector<Color32> _pixels;
    mutable bool _readable = true;
    std::vector<uint32_t> _premul;
    // The published pixels of a coverage texture instead of _premul: one byte a pixel,
    // rows `_coverageStride` bytes apart (pixman wants whole 32-bit words).
    std::vector<uint8_t> _coverage;
    int _coverageStride = 0;
    bool IsCoverage() const { return !_coverage.empty(); }
    uint8_t PublishedAlphaAt(int x, int row) const;
    pixman_image_t* _image = nullptr;
    bool _alphaOnly = false;
    uint64_t _uid = 0;
    uint64_t _version = 0;
    // A fact read off the published pixels (where they cover, an opaque or one-colour
    // rectangle), kept until the pixels change.
    template <typename T>
    struct PerVersion {
        T value{};
        uint64_t version = ~uint64_t(0);
    };
    template <typename T>
    const T& Derived(PerVersion<T>& fact, T (*readOff)(pixman_image_t*)) const {
        EnsurePixels();
        if (fact.version != _version) {
            fact.value = readOff(_image);
            fact.version = _version;
        }
        return fact.value;
    }
    mutable PerVersion<std::vector<RectInt>> _cover;
    mutable PerVersion<RectInt> _opaque;
    mutable PerVersion<std::vector<RectInt>> _opaqueCover;
    mutable PerVersion<RectInt> _uniform;
    mutable PerVersion<bool> _rowsUniform;
};

}  // namespace engine::render
