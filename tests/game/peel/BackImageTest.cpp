// The peel's back image, made in the back photograph's own pixels a few pairs of rows at
// a time: a mirror image of the back (rows reversed), the paper under it where the front
// photograph shows the sheet, and the same pixels however the pairs are split into steps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture2D.h"
#include "game/gameplay/peel/BackImage.h"

using Game::Gameplay::Peel::BackImagePairs;
using Game::Gameplay::Peel::MakeBackImagePairs;

namespace {

constexpr int W = 3;
// Column 0 is opaque and tells its row, column 1 is a hole, column 2 is translucent red.
uint32_t BackPixel(int x, int row) {
    if (x == 0) return 0xFF000000u | uint32_t(row + 1) << 8;
    if (x == 1) return 0;
    return 0x80800000u;
}
// The front's alpha: the sheet is there in column 2, fading in column 1 by row.
uint8_t FrontAlpha(int x, int row) { return x == 2 ? 255 : x == 1 ? uint8_t(40 * row + 15) : 255; }

}  // namespace

TEST(BackImage, IsTheBackMirroredOverThePaperInAnyStepsOfPairs) {
    const engine::Color paper{0, 0, 1, 1};  // opaque blue
    for (int h : {1, 2, 3, 4, 5}) {
        std::vector<uint32_t> frontPixels;
        std::vector<uint32_t> back;
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < W; ++x) {
                frontPixels.push_back(uint32_t(FrontAlpha(x, row)) << 24);
                back.push_back(BackPixel(x, row));
            }
        auto front = engine::render::Texture2D::FromPremultiplied(W, h, frontPixels);
        for (int step : {1, 2, BackImagePairs(h)}) {
            SCOPED_TRACE("height " + std::to_string(h) + ", pairs a step " + std::to_string(step));
            std::vector<uint32_t> px = back;
            for (int p = 0; p < BackImagePairs(h); p += step) MakeBackImagePairs(px, W, h, *front, paper, p, p + step);
            for (int row = 0; row < h; ++row) {
                const int from = h - 1 - row;  // the mirrored row it shows
                EXPECT_EQ(px[size_t(row) * W + 0], BackPixel(0, from)) << "row " << row;
                // Through the hole: the paper, as opaque as the front's sheet is there.
                const uint32_t a = FrontAlpha(1, from);
                EXPECT_EQ(px[size_t(row) * W + 1], a << 24 | a) << "row " << row;
                // Red covering 128/255 over the opaque blue paper: red 128, and the blue of
                // the 127/255 left uncovered.
                EXPECT_EQ(px[size_t(row) * W + 2], 0xFF80007Fu) << "row " << row;
            }
        }
    }
}
