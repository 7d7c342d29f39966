// Where a pinned mini stencil's sheet is still drawn while it fades: the edge texels of a
// hole's coverage, and the marked cells given back as rectangles that never overlap (a
// pixel inside two would be drawn twice) and hold every mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "game/gameplay/picture/SheetBands.h"

namespace {

using namespace engine::render;
using Game::Gameplay::Picture::OutlineRuns;
using Game::Gameplay::Picture::SheetBands;
using Game::Gameplay::Picture::TexelRun;

// Rows top first: '#' covered, '+' half covered, '.' uncovered.
std::shared_ptr<Texture2D> Coverage(const std::vector<std::string>& rows) {
    const int w = int(rows[0].size()), h = int(rows.size());
    std::vector<uint8_t> a(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = rows[y][x] == '#' ? 255 : rows[y][x] == '+' ? 128 : 0;
    return Texture2D::FromCoverage(w, h, a.data(), w);
}

// The runs drawn back as rows top first: 'e' an edge texel, '.' not.
std::vector<std::string> Drawn(const std::vector<TexelRun>& runs, int w, int h) {
    std::vector<std::string> out(size_t(h), std::string(size_t(w), '.'));
    for (const TexelRun& r : runs)
        for (int x = r.x0; x < r.x1; ++x) out[size_t(h - 1 - r.y)][size_t(x)] = 'e';
    return out;
}

TEST(SheetBands, OutlineRunsAreTheTexelsWhereTheCoverageChanges) {
    engine::app::Harness h(64, 64);
    struct Case {
        const char* name;
        std::vector<std::string> texels, edges;
    };
    const std::vector<Case> cases = {
        {"a hard-edged block: its rim and the texels just outside",
         {"......", ".####.", ".####.", ".####.", ".####.", "......"},
         {".eeee.", "eeeeee", "ee..ee", "ee..ee", "eeeeee", ".eeee."}},
        {"a half-covered texel alone",
         {".....", ".....", "..+..", ".....", "....."},
         {".....", "..e..", ".eee.", "..e..", "....."}},
        {"covered up to the texture's border, which counts as uncovered beyond",
         {"###", "###", "###"},
         {"eee", "e.e", "eee"}},
        {"nothing covered", {"....", "...."}, {"....", "...."}},
    };
    for (const Case& c : cases) {
        auto tex = Coverage(c.texels);
        const int w = tex->Width(), ht = tex->Height();
        EXPECT_EQ(Drawn(OutlineRuns(*tex, {0, 0, w, ht}), w, ht), c.edges) << c.name;
    }
}

TEST(SheetBands, RectanglesAreDisjointAndHoldEveryMark) {
    // A sheet of 100 x 130 units at one unit a pixel: cells of 8 x 32, marks reaching 4 further.
    SheetBands bands({-50, -65, 100, 130}, 1.0f);
    bands.MarkEdges();
    const std::vector<Rect> marks = {{-10, -10, 3, 50}, {20, 40, 25, 2}, {-48, 60, 10, 10}, {0, 0, 0.5f, 0.5f}};
    for (const Rect& m : marks) bands.Mark(m);
    const std::vector<Rect> rects = bands.Rects();
    ASSERT_FALSE(rects.empty());
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &a = rects[i], &b = rects[j];
            const bool apart = a.XMax() <= b.x || b.XMax() <= a.x || a.YMax() <= b.y || b.YMax() <= a.y;
            EXPECT_TRUE(apart) << "rectangles " << i << " and " << j << " overlap";
        }
    auto held = [&](float x, float y) {
        for (const Rect& r : rects)
            if (x >= r.x && x <= r.XMax() && y >= r.y && y <= r.YMax()) return true;
        return false;
    };
    for (const Rect& m : marks)
        for (float fx : {0.0f, 1.0f})
            for (float fy : {0.0f, 1.0f})
                EXPECT_TRUE(held(m.x + fx * m.width, m.y + fy * m.height)) << "mark at " << m.x << ", " << m.y;
    // The sheet's corners and the middle of each edge, but not its unmarked middle.
    for (auto [x, y] :
         std::vector<std::pair<float, float>>{{-50, -65}, {50, 65}, {-50, 65}, {50, -65}, {0, 65}, {50, 0}})
        EXPECT_TRUE(held(x, y)) << "edge at " << x << ", " << y;
    EXPECT_FALSE(held(30, -30));
}

}  // namespace
