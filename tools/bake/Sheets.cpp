/*
 * Draws two kinds of overview image from baked content. ContactSheet shows both level orders as
 * grids of finished pictures, one block above the other, and LevelSheet shows a single level stage
 * by stage. Both place pictures from RenderPicture over a canvas-coloured rectangle and label them
 * through DrawNumber, which draws digits as filled bars.
 */
#include "tools/bake/Sheets.h"

#include <algorithm>

#include "engine/render/vector/VectorCanvas.h"

namespace bake {

using namespace engine::vector;

namespace {

// Seven-segment digits: the sheets need numbers and nothing else, so no font is involved.
void DrawNumber(VectorCanvas& c, int value, double x, double y, double h, Rgba8 color) {
    static const unsigned char SEGMENTS[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // The value must not be negative, since a minus sign would index outside the digit table.
    std::string s = std::to_string(value);
    // Everything follows from the height: at 20 a digit is 10 wide with bars 2.4 thick, and the
    // next one starts 14.4 further on.
    double w = h * 0.5, t = h * 0.12, gap = h * 0.22;
    for (char ch : s) {
        unsigned char m = SEGMENTS[ch - '0'];
        auto seg = [&](double sx, double sy, double sw, double sh) {
            c.Fill(RectPath(x + sx, y + sy, sw, sh, t / 2), color);
        };
        if (m & 0x01) seg(0, 0, w, t);
        if (m & 0x02) seg(w - t, 0, t, h / 2);
        if (m & 0x04) seg(w - t, h / 2, t, h / 2);
        if (m & 0x08) seg(0, h - t, w, t);
        if (m & 0x10) seg(0, h / 2, t, h / 2);
        if (m & 0x20) seg(0, 0, t, h / 2);
        if (m & 0x40) seg(0, h / 2 - t / 2, w, t);
        x += w + gap;
    }
}

const Rgba8 SHEET_BG{238, 234, 226, 255}, CANVAS_BG{255, 253, 248, 255}, INK{60, 60, 70, 255};

}  // namespace

PixelBuffer ContactSheet(const Content& content) {
    const int COLS = 16, CW = 100, CH = 130, LABEL = 22, PAD = 8;
    // Rounds up to whole rows: 173 levels need 11 rows of 16. The block is then 11 * 160 + 40 =
    // 1800 high, the 40 holding the 30-high title bar and a gap. Plan.Count sets the size but the
    // loop follows the order's length, so an order longer than the planned rows would run past its
    // block.
    int rows = (content.Plan.Count + COLS - 1) / COLS;
    int blockH = rows * (CH + LABEL + PAD) + 40;
    int width = COLS * (CW + PAD) + PAD, height = 2 * blockH;
    VectorCanvas c(width, height);
    c.Clear(SHEET_BG);
    for (int k = 0; k < 2; ++k) {
        double oy = k * blockH;
        c.Fill(RectPath(0, oy, width, 30), k == 0 ? Rgba8{80, 140, 220, 255} : Rgba8{230, 120, 60, 255});
        DrawNumber(c, k, 10, oy + 5, 20, {255, 255, 255, 255});
        const auto& order = content.Orders[k];
        for (size_t i = 0; i < order.size(); ++i) {
            // Fills row by row: level 18 lands in column 2 of row 1.
            int col = static_cast<int>(i) % COLS, row = static_cast<int>(i) / COLS;
            double x = PAD + col * (CW + PAD), y = oy + 40 + row * (CH + LABEL + PAD);
            c.Fill(RectPath(x, y, CW, CH), CANVAS_BG);
            const Picture& p = content.Pictures[static_cast<size_t>(order[i])];
            c.DrawPixels(RenderPicture(p, CW, CH), x, y);
            DrawNumber(c, static_cast<int>(i), x + 2, y + CH + 4, 14, INK);
            // Stage count as a row of dots on the right of the label.
            for (size_t s = 0; s < p.Stages.size(); ++s)
                c.Fill(CirclePath(x + CW - 4 - s * 7.0, y + CH + 11, 3), p.Stages[s].Color);
        }
    }
    return c.Pixels();
}

// Out-of-range order and level values are clamped to the nearest valid one, but the chosen order
// must hold at least one level, as clamping needs an upper bound of 0 or more.
PixelBuffer LevelSheet(const Content& content, int order, int level) {
    const auto& ord = content.Orders[std::clamp(order, 0, 1)];
    const Picture& p = content.Pictures[static_cast<size_t>(
        ord[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(ord.size()) - 1))])];
    const int CW = 250, CH = 325, PAD = 12;
    // One panel for each stage plus a last one with the finished picture.
    int n = static_cast<int>(p.Stages.size()) + 1;
    VectorCanvas c(n * (CW + PAD) + PAD, CH + 2 * PAD + 30);
    c.Clear(SHEET_BG);
    for (int i = 0; i < n; ++i) {
        double x = PAD + i * (CW + PAD), y = PAD;
        c.Fill(RectPath(x, y, CW, CH), CANVAS_BG);
        if (i < n - 1) {
            // Earlier stages faint, this stage in its colour: what the player paints.
            c.DrawPixels(RenderPicture(p, CW, CH, i), x, y, 1, 0.25);
            // The stage gets a canvas of its own so that it can be laid at full strength over the
            // faint earlier ones. In the first panel the earlier count is 0, which renders
            // nothing, unlike a negative count.
            VectorCanvas one(CW, CH);
            one.SetTransform(Affine::Scale(CW / CANVAS_WIDTH, CH / CANVAS_HEIGHT));
            FillStage(one, p.Stages[static_cast<size_t>(i)], p.Stages[static_cast<size_t>(i)].Color);
            c.DrawPixels(one.Pixels(), x, y);
            // The label is the stage's fully covered cells, out of 50 x 65 = 3250.
            DrawNumber(c, p.Stages[static_cast<size_t>(i)].GridPixels, x + 4, y + CH + 6, 18, INK);
        } else {
            c.DrawPixels(RenderPicture(p, CW, CH), x, y);
        }
    }
    return c.Pixels();
}

}  // namespace bake
