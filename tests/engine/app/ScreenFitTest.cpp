// The browser's framebuffer sizing: portrait kept, sideways pages letterboxed to a
// portrait framebuffer, the pixel ratio capped by the render scale and the budget.
#include "engine/app/ScreenFit.h"

#include <gtest/gtest.h>

using engine::app::FitFramebuffer;

// Two rows worked through: the sideways page is 390 * 2 = 780 high and its width is held to three
// quarters of that, 585. The budget row needs a scale of sqrt(400000 / (390 * 844)), about 1.102,
// which gives 430 by 930.
TEST(ScreenFit, SizesByPageRatioScaleAndBudget) {
    struct Case {
        const char* what;
        // A renderScale of 0 selects the default cap, and a budget of 1e9 is too large to affect
        // the result.
        double cssW, cssH, dpr, renderScale, budget;
        int w, h;
    } cases[] = {
        {"pixel ratio 1 keeps the CSS size", 390, 844, 1, 0, 1e9, 390, 844},
        {"no ratio reported counts as 1", 390, 844, 0, 0, 1e9, 390, 844},
        {"the render scale caps a ratio of 3", 390, 844, 3, 1.5, 1e9, 585, 1266},
        {"the default cap is 2", 390, 844, 3, 0, 1e9, 780, 1688},
        {"a ratio under the cap is used as it is", 390, 844, 1.25, 2, 1e9, 488, 1055},
        {"a sideways page gets a portrait framebuffer", 844, 390, 2, 0, 1e9, 585, 780},
        {"a square page is narrowed to the portrait limit", 600, 600, 1, 0, 1e9, 450, 600},
        {"the pixel budget lowers the scale, keeping the shape", 390, 844, 3, 2, 400000, 430, 930},
    };
    for (const Case& c : cases) {
        auto fit = FitFramebuffer(c.cssW, c.cssH, c.dpr, c.renderScale, c.budget);
        EXPECT_EQ(fit.width, c.w) << c.what;
        EXPECT_EQ(fit.height, c.h) << c.what;
        // Rounding each side to whole pixels can push the product slightly over the budget, hence
        // the one percent of slack.
        EXPECT_LE(double(fit.width) * fit.height, c.budget * 1.01) << c.what;
    }
}
