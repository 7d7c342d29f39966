/*
 * Draws paths, gradients and bitmaps through cairo into an in-memory surface and hands the result
 * back as pixels or coverage rows. A canvas owns one surface and one context, and the transform
 * and clip calls change that context, so they affect only what is drawn after them. Fill, Stroke
 * and Clip replay the path into cairo with AddPath; the first two then pick a source with
 * SetPaint. Results leave as a converted copy, a view of the live rows or the rows themselves, and
 * cairo is flushed before any of them is read. FillBounds needs no canvas and measures on a
 * context kept per thread.
 */
#include "engine/render/vector/VectorCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace engine::vector {

Paint Paint::Linear(Point p0, Point p1, std::vector<GradientStop> stops) {
    Paint p;
    p.Type = Kind::Linear;
    p.P0 = p0;
    p.P1 = p1;
    p.Stops = std::move(stops);
    return p;
}

// Offset 0 of the stops falls on the centre and offset 1 on the circle of this radius, because
// SetPaint gives cairo an inner circle of radius 0. P1 is not used by this kind.
Paint Paint::Radial(Point centre, double radius, std::vector<GradientStop> stops) {
    Paint p;
    p.Type = Kind::Radial;
    p.P0 = centre;
    p.R = radius;
    p.Stops = std::move(stops);
    return p;
}

// On a colour canvas Rows stays empty and cairo owns the pixels. On an alpha canvas cairo draws
// straight into Rows, so the vector must not be resized or freed while Surface exists.
struct VectorCanvas::Impl {
    cairo_surface_t* Surface = nullptr;
    cairo_t* Cr = nullptr;
    // An alpha canvas's coverage rows, ours rather than cairo's so that TakeAlpha can hand
    // them on without a copy.
    std::vector<uint8_t> Rows;
};

namespace {

// Verbs and points are separate lists, so pi advances by what each verb uses: one point for a move
// or line, three for a cubic, none for a close. cairo applies the current matrix as points are
// added, so the transform has to be set before this call.
void AddPath(cairo_t* cr, const VectorPath& path) {
    cairo_new_path(cr);
    const auto& pts = path.Points();
    size_t pi = 0;
    for (PathVerb v : path.Verbs()) {
        switch (v) {
            case PathVerb::MoveTo:
                cairo_move_to(cr, pts[pi].X, pts[pi].Y);
                ++pi;
                break;
            case PathVerb::LineTo:
                cairo_line_to(cr, pts[pi].X, pts[pi].Y);
                ++pi;
                break;
            case PathVerb::CubicTo:
                cairo_curve_to(cr, pts[pi].X, pts[pi].Y, pts[pi + 1].X, pts[pi + 1].Y, pts[pi + 2].X, pts[pi + 2].Y);
                pi += 3;
                break;
            case PathVerb::Close: cairo_close_path(cr); break;
        }
    }
}

double Unit(uint8_t v) { return v / 255.0; }

// Returns a pattern to destroy, or null for a flat colour set directly.
cairo_pattern_t* SetPaint(cairo_t* cr, const Paint& paint, double opacity) {
    if (paint.Type == Paint::Kind::Solid) {
        const Rgba8& c = paint.Color;
        // cairo takes straight, not premultiplied, colour here. Alpha 128 with opacity 0.5 becomes
        // about 0.25, while the colour channels are left alone.
        cairo_set_source_rgba(cr, Unit(c.R), Unit(c.G), Unit(c.B), Unit(c.A) * opacity);
        return nullptr;
    }
    cairo_pattern_t* pat = paint.Type == Paint::Kind::Linear
                               ? cairo_pattern_create_linear(paint.P0.X, paint.P0.Y, paint.P1.X, paint.P1.Y)
                               : cairo_pattern_create_radial(paint.P0.X, paint.P0.Y, 0, paint.P0.X, paint.P0.Y,
                                                             paint.R);
    // Opacity is multiplied into each stop, so a faded gradient needs no intermediate layer.
    for (const GradientStop& s : paint.Stops)
        cairo_pattern_add_color_stop_rgba(pat, s.Offset, Unit(s.Color.R), Unit(s.Color.G), Unit(s.Color.B),
                                          Unit(s.Color.A) * opacity);
    // The context takes its own reference to the pattern, which is why callers may destroy theirs
    // once they have drawn.
    cairo_set_source(cr, pat);
    return pat;
}

// Both structs keep the same order: A and B are where the x axis goes, C and D where the y axis
// goes, E and F the shift. So x' = A*x + C*y + E.
Affine FromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }
cairo_matrix_t ToCairo(const Affine& a) { return {a.A, a.B, a.C, a.D, a.E, a.F}; }

}  // namespace

VectorCanvas::VectorCanvas(int width, int height, CanvasFormat format)
    : _impl(std::make_unique<Impl>()), _width(width), _height(height), _format(format) {
    // The surface is at least 1 x 1 even for an empty canvas, so the context stays usable; Width
    // and Height still report what was asked for.
    const int w = std::max(1, width), h = std::max(1, height);
    if (format == CanvasFormat::Alpha) {
        // cairo dictates the row length and pads A8 rows to four bytes: a width of 5 gives a
        // stride of 8. The rows must have their final size before their address is passed on.
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
        _impl->Rows.assign(size_t(stride) * size_t(h), 0);
        _impl->Surface = cairo_image_surface_create_for_data(_impl->Rows.data(), CAIRO_FORMAT_A8, w, h, stride);
    } else {
        _impl->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    _impl->Cr = cairo_create(_impl->Surface);
    cairo_set_antialias(_impl->Cr, CAIRO_ANTIALIAS_GOOD);
}

VectorCanvas::~VectorCanvas() {
    // The context goes before its surface, and both go before _impl frees Rows, which the surface
    // may still point at.
    cairo_destroy(_impl->Cr);
    cairo_surface_destroy(_impl->Surface);
}

void VectorCanvas::SetTransform(const Affine& m) {
    cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(_impl->Cr, &cm);
}

// The new matrix acts on path coordinates first and the existing transform on its result, so
// nested calls read from the outside in.
void VectorCanvas::Concat(const Affine& m) {
    cairo_matrix_t cm = ToCairo(m);
    cairo_transform(_impl->Cr, &cm);
}

Affine VectorCanvas::CurrentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(_impl->Cr, &m);
    return FromCairo(m);
}

void VectorCanvas::Save() { cairo_save(_impl->Cr); }
void VectorCanvas::Restore() { cairo_restore(_impl->Cr); }

// A view of 100 x 50 fitted into 200 x 200 at the origin gives s = min(2, 4) = 2 and a drawn
// height of 100, so oy = 50 centres it. The product works from right to left: view origin to zero,
// scale, then shift. The view's width and height must not be zero.
void VectorCanvas::FitViewBox(const ViewBox& view, double x, double y, double w, double h) {
    double s = std::min(w / view.Width, h / view.Height);
    double ox = x + (w - view.Width * s) / 2, oy = y + (h - view.Height * s) / 2;
    Concat(Affine::Translate(ox, oy) * Affine::Scale(s, s) * Affine::Translate(-view.X, -view.Y));
}

void VectorCanvas::Fill(const VectorPath& path, const Paint& paint, FillRule rule, double opacity) {
    cairo_t* cr = _impl->Cr;
    AddPath(cr, path);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // cairo ties the pattern to the transform in force now, so gradient points are in the same
    // coordinates as the path.
    cairo_pattern_t* pat = SetPaint(cr, paint, opacity);
    cairo_fill(cr);
    if (pat) cairo_pattern_destroy(pat);
}

void VectorCanvas::Stroke(const VectorPath& path, const Paint& paint, double width, LineCap cap, LineJoin join,
                          double opacity) {
    cairo_t* cr = _impl->Cr;
    AddPath(cr, path);
    // The width is in path units: under a scale of 2, a width of 3 covers 6 pixels.
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_MITER);
    cairo_pattern_t* pat = SetPaint(cr, paint, opacity);
    cairo_stroke(cr);
    if (pat) cairo_pattern_destroy(pat);
}

// List order is paint order. Opacity applies to each shape by itself, so overlapping translucent
// shapes show through one another.
void VectorCanvas::FillShapes(const std::vector<VectorShape>& shapes) {
    for (const VectorShape& s : shapes) Fill(s.Path, s.Color, s.Rule, s.Opacity);
}

void VectorCanvas::Clip(const VectorPath& path, FillRule rule) {
    cairo_t* cr = _impl->Cr;
    AddPath(cr, path);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // cairo intersects this with the clip already set, so a clip can only shrink. To widen it
    // again, call Save before and Restore after.
    cairo_clip(cr);
}

void VectorCanvas::Clear(Rgba8 c) {
    cairo_t* cr = _impl->Cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    // SOURCE replaces pixels instead of blending, so a transparent colour really erases. With the
    // clip reset too, the whole surface is covered; the restore brings back the caller's state.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, Unit(c.R), Unit(c.G), Unit(c.B), Unit(c.A));
    cairo_paint(cr);
    cairo_restore(cr);
}

void VectorCanvas::DrawPixels(const PixelBuffer& pixels, double x, double y, double scale, double opacity) {
    if (pixels.Width <= 0 || pixels.Height <= 0) return;
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.Width, pixels.Height);
    cairo_surface_flush(src);
    unsigned char* data = cairo_image_surface_get_data(src);
    int stride = cairo_image_surface_get_stride(src);
    for (int row = 0; row < pixels.Height; ++row) {
        auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int col = 0; col < pixels.Width; ++col) {
            const uint8_t* p = pixels.At(col, row);
            // Bytes R, G, B, A of 10, 20, 30, FF (hex) become the word FF102030. cairo defines the
            // format as a native-endian word, so shifts suit either byte order. Both sides are
            // premultiplied and need no further arithmetic.
            dst[col] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    // The pixels were written behind cairo's back; this tells it to drop anything it cached about
    // them.
    cairo_surface_mark_dirty(src);
    cairo_t* cr = _impl->Cr;
    cairo_save(cr);
    // Moving before scaling keeps x and y out of `scale`: at x = 10 and scale 2, source column 1
    // starts at 12.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

PixelBuffer VectorCanvas::Pixels() const {
    cairo_surface_flush(_impl->Surface);
    PixelBuffer out(_width, _height);
    const unsigned char* data = cairo_image_surface_get_data(_impl->Surface);
    int stride = cairo_image_surface_get_stride(_impl->Surface);
    if (_format == CanvasFormat::Alpha) {
        for (int row = 0; row < _height; ++row)
            for (int col = 0; col < _width; ++col) {
                const uint8_t a = data[size_t(row) * stride + col];
                uint8_t* p = out.At(col, row);
                // Equal channels are premultiplied white: coverage 128 gives 128 in all four.
                p[0] = p[1] = p[2] = p[3] = a;
            }
        return out;
    }
    for (int row = 0; row < _height; ++row) {
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int col = 0; col < _width; ++col) {
            // Undoes the packing in DrawPixels.
            uint32_t v = src[col];
            uint8_t* p = out.At(col, row);
            p[0] = static_cast<uint8_t>(v >> 16);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
            p[3] = static_cast<uint8_t>(v >> 24);
        }
    }
    return out;
}

AlphaRows VectorCanvas::TakeAlpha() {
    if (_format != CanvasFormat::Alpha || _impl->Rows.empty()) return {};
    cairo_surface_flush(_impl->Surface);
    // The size is read from the surface while it still exists, so a 0 x 0 canvas hands over the 1
    // x 1 that backs it.
    AlphaRows out{{},
                  cairo_image_surface_get_width(_impl->Surface),
                  cairo_image_surface_get_height(_impl->Surface),
                  cairo_image_surface_get_stride(_impl->Surface)};
    // cairo lets go of the rows before they move; what is drawn afterwards lands on a
    // blank pixel nobody reads.
    cairo_destroy(_impl->Cr);
    cairo_surface_destroy(_impl->Surface);
    out.Data = std::move(_impl->Rows);
    // A moved-from vector has no guaranteed content. Clearing it makes the check at the top return
    // an empty result on a second call.
    _impl->Rows.clear();
    _impl->Surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    _impl->Cr = cairo_create(_impl->Surface);
    _width = _height = 0;
    return out;
}

AlphaView VectorCanvas::Alpha() const {
    if (_format != CanvasFormat::Alpha) return {};
    cairo_surface_flush(_impl->Surface);
    return {cairo_image_surface_get_data(_impl->Surface), _width, _height,
            cairo_image_surface_get_stride(_impl->Surface)};
}

PixelBuffer Rasterize(const std::vector<VectorShape>& shapes, const ViewBox& view, int width, int height) {
    VectorCanvas canvas(width, height);
    // Each axis gets its own factor, unlike FitViewBox: a 100 x 50 view on 200 x 200 is scaled by
    // 2 across and 4 down.
    canvas.SetTransform(Affine::Scale(width / view.Width, height / view.Height) * Affine::Translate(-view.X, -view.Y));
    canvas.FillShapes(shapes);
    return canvas.Pixels();
}

namespace {

// A context that only measures paths, kept per thread: a picture's spawn measures every
// stage path, and making a surface and a context for each was a good part of that.
struct MeasuringContext {
    // Surface must be declared before Cr, whose initialiser uses it. The matrix is never changed
    // from identity, so extents come out in path coordinates.
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* Cr = cairo_create(Surface);
    MeasuringContext() = default;
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    ~MeasuringContext() {
        cairo_destroy(Cr);
        cairo_surface_destroy(Surface);
    }
};

}  // namespace

Bounds FillBounds(const VectorPath& path) {
    Bounds b;
    if (path.Empty()) return b;
    thread_local MeasuringContext measuring;
    cairo_t* cr = measuring.Cr;
    AddPath(cr, path);  // starts a new path: nothing of the last one is kept
    double x1, y1, x2, y2;
    // Measures the curve rather than its handles: a cubic from (0,0) through (0,10) and (10,10) to
    // (10,0) peaks at y = 7.5, not 10. The surface size and clip play no part.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    b.Add(Point{x1, y1});
    b.Add(Point{x2, y2});
    return b;
}

}  // namespace engine::vector
