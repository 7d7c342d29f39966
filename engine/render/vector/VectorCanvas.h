#pragma once
// Anti-aliased vector drawing into a PixelBuffer, through cairo: fills and strokes of
// VectorPaths with flat colours or gradients, a transform stack and clipping. Pictures,
// UI art and patterns are all drawn with it; it knows nothing of textures or the renderer.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/vector/PixelBuffer.h"
#include "engine/render/vector/VectorShape.h"

namespace engine::vector {

struct GradientStop {
    double Offset = 0;
    Rgba8 Color;
};

// A flat colour, or a linear (P0 -> P1) or radial (centre P0, radius R) gradient.
struct Paint {
    enum class Kind : unsigned char { Solid, Linear, Radial } Type = Kind::Solid;
    Rgba8 Color;
    Point P0, P1;
    double R = 0;
    std::vector<GradientStop> Stops;

    Paint() = default;
    Paint(Rgba8 c) : Color(c) {}  // NOLINT: a colour is a paint
    static Paint Linear(Point p0, Point p1, std::vector<GradientStop> stops);
    static Paint Radial(Point centre, double radius, std::vector<GradientStop> stops);
};

enum class LineCap : unsigned char { Butt, Round, Square };
enum class LineJoin : unsigned char { Miter, Round, Bevel };

// What a canvas keeps per pixel: premultiplied colour, or only coverage (a quarter of
// the memory and of the work) for shapes used as masks or drawn tinted.
enum class CanvasFormat : unsigned char { Rgba, Alpha };

// Coverage rows of an alpha canvas, top first, `Stride` bytes apart; valid while the
// canvas lives and is not drawn on.
struct AlphaView {
    const uint8_t* Data = nullptr;
    int Width = 0, Height = 0, Stride = 0;
};

// Coverage rows of an alpha canvas taken over by the caller (see TakeAlpha).
struct AlphaRows {
    std::vector<uint8_t> Data;
    int Width = 0, Height = 0, Stride = 0;
};

class VectorCanvas {
public:
    // Starts fully transparent. On an alpha canvas paints count by their alpha only.
    VectorCanvas(int width, int height, CanvasFormat format = CanvasFormat::Rgba);
    ~VectorCanvas();
    VectorCanvas(const VectorCanvas&) = delete;
    VectorCanvas& operator=(const VectorCanvas&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }

    // The current transform maps path coordinates to pixels; Save/Restore also keep the clip.
    void SetTransform(const Affine& m);
    void Concat(const Affine& m);
    Affine CurrentTransform() const;
    void Save();
    void Restore();
    // Maps `view` onto the pixel rectangle (x, y, w, h), keeping aspect and centring.
    void FitViewBox(const ViewBox& view, double x, double y, double w, double h);

    void Fill(const VectorPath& path, const Paint& paint, FillRule rule = FillRule::NonZero, double opacity = 1);
    void Stroke(const VectorPath& path, const Paint& paint, double width, LineCap cap = LineCap::Round,
                LineJoin join = LineJoin::Round, double opacity = 1);
    void FillShapes(const std::vector<VectorShape>& shapes);
    void Clip(const VectorPath& path, FillRule rule = FillRule::NonZero);
    void Clear(Rgba8 color);
    // Draws premultiplied pixels with their top-left at (x, y) under the current transform.
    void DrawPixels(const PixelBuffer& pixels, double x, double y, double scale = 1, double opacity = 1);

    // The pixels drawn so far (premultiplied RGBA8; white with the coverage on an alpha canvas).
    PixelBuffer Pixels() const;
    // The coverage drawn so far, without a copy; empty on a colour canvas.
    AlphaView Alpha() const;
    // The coverage drawn so far, handed over without a copy (rows top first, Stride =
    // (Width + 3) & ~3 bytes apart, at least 1 x 1); empty on a colour canvas. The canvas
    // is spent afterwards: 0 x 0, and what is drawn on it is lost.
    AlphaRows TakeAlpha();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _width, _height;
    CanvasFormat _format;
};

// Rasterises shapes with `view` mapped onto the whole buffer (stretched if aspects differ).
PixelBuffer Rasterize(const std::vector<VectorShape>& shapes, const ViewBox& view, int width, int height);

// Fill bounds of a path in its own coordinates (tighter than the control-point hull).
Bounds FillBounds(const VectorPath& path);

}  // namespace engine::vector
