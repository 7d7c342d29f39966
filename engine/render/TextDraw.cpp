/*
 * Lays out strings with cairo's scaled fonts and draws them. Lines splits the text; Measure and
 * the cairo Draw both use it with the same height formula, so a measured size matches what is
 * drawn for the same width. The render target overload and RenderToTexture each wrap pixels in a
 * cairo surface and hand over to that Draw. With no font or an empty text, Measure gives zero and
 * Draw leaves the pixels alone.
 */
#include "engine/render/TextDraw.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/Font.h"

namespace engine::render {
namespace {

// The width is the pen's advance, not the inked area, so spaces at the end of a line count too.
float LineWidth(cairo_scaled_font_t* sf, const std::string& line) {
    if (line.empty()) return 0;
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(sf, line.c_str(), &te);
    return float(te.x_advance);
}

}  // namespace

// Gives at least one line, even for an empty text, so callers can subtract one from the count. A
// newline at the end adds an empty line.
std::vector<std::string> TextDraw::Lines(const std::string& text, const TextStyle& style, float maxWidth) {
    std::vector<std::string> out;
    auto font = Font::Get(style.font);
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!style.wrap || maxWidth <= 0 || !font) {
            out.push_back(para);
        } else {
            cairo_scaled_font_t* sf = font->Scaled(style.size);
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // Only a line that already holds something is broken. A single word wider than the
                // box therefore stays whole and sticks out.
                if (!line.empty() && LineWidth(sf, candidate) > maxWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

Vector2 TextDraw::Measure(const std::string& text, const TextStyle& style, float maxWidth) {
    auto font = Font::Get(style.font);
    if (!font || text.empty()) return {0, 0};
    cairo_scaled_font_t* sf = font->Scaled(style.size);
    auto m = font->GetMetrics(style.size);
    auto lines = Lines(text, style, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, LineWidth(sf, l));
    // Three lines with a line height of 20, spacing 1.5, ascent 15 and descent 5 take 2 * 30 + 20
    // = 80.
    float h = float(lines.size() - 1) * m.lineHeight * style.lineSpacing + m.ascent + m.descent;
    return {w, h};
}

void TextDraw::Draw(cairo_t* cr, const std::string& text, const TextStyle& style, const Rect& box) {
    auto font = Font::Get(style.font);
    if (!font || text.empty()) return;
    cairo_scaled_font_t* sf = font->Scaled(style.size);
    auto m = font->GetMetrics(style.size);
    auto lines = Lines(text, style, box.width);
    float lineStep = m.lineHeight * style.lineSpacing;
    float total = float(lines.size() - 1) * lineStep + m.ascent + m.descent;
    float top = box.y;
    // Text taller than the box sticks out equally at both ends: a total of 140 in a box of 100
    // starts 20 above it.
    if (style.alignV == TextAlignV::Middle) top = box.y + (box.height - total) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) top = box.y + box.height - total;
    cairo_save(cr);
    cairo_set_scaled_font(cr, sf);
    float a = style.color.a;
    cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, a);
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = LineWidth(sf, lines[i]);
        float x = box.x;
        if (style.alignH == TextAlignH::Center) x = box.x + (box.width - w) * 0.5f;
        if (style.alignH == TextAlignH::Right) x = box.x + box.width - w;
        // cairo places text by its baseline, hence the ascent below the line's top.
        cairo_move_to(cr, x, top + m.ascent + float(i) * lineStep);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_restore(cr);
}

void TextDraw::Draw(RenderTexture& target, const std::string& text, const TextStyle& style, const Rect& box) {
    // The surface draws straight into the target's own memory, with rows packed at four bytes a
    // pixel.
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.Data()),
                                                             CAIRO_FORMAT_ARGB32, target.Width(), target.Height(),
                                                             target.Width() * 4);
    cairo_t* cr = cairo_create(s);
    // Turns the box over to cairo's downward y: with a YMax of 30 in a target 100 high, its top
    // lies 70 down.
    Draw(cr, text, style, {box.x, float(target.Height()) - box.YMax(), box.width, box.height});
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

std::shared_ptr<Texture2D> TextDraw::RenderToTexture(const std::string& text, const TextStyle& style, int width,
                                                     int height) {
    // FromCoverage refuses a side of zero, so an empty box still gets one pixel.
    width = std::max(1, width);
    height = std::max(1, height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(s);
    // Opaque white keeps the alpha pure coverage; a translucent colour would fade the shape before
    // it is tinted.
    TextStyle white = style;
    white.color = Color::White();
    Draw(cr, text, white, {0, 0, float(width), float(height)});
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // The coverage as it is (a8, rows top first, as a cairo a8 surface lays them out):
    // a quarter of the bytes of white with alpha, and no pass to spread it out.
    auto tex = Texture2D::FromCoverage(width, height, cairo_image_surface_get_data(s),
                                       cairo_image_surface_get_stride(s));
    // FromCoverage has copied the rows by now; they are freed with the surface.
    cairo_surface_destroy(s);
    return tex;
}

}  // namespace engine::render
