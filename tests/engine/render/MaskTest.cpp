#include "RenderFixture.h"

namespace rendertest {

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 BLACK{0, 0, 0, 255};

// The view is 100 x 100 pixels (one world unit). A mask covers the left half; a red
// renderer covers everything.
class MaskRangeTest : public RenderTest {
protected:
    Camera* cam = nullptr;
    void SetUp() override { cam = MakeCamera(100, 100); }
    SpriteMask* LeftHalfMask(int renderLayer = 0) {
        return MakeMask(SolidTexture(50, 100, {255, 255, 255, 255}), {-0.25f, 0, 0}, renderLayer);
    }
    SpriteRenderer* Red(const char* layer, int order, SpriteMaskInteraction m) {
        auto* r = MakeSprite(SolidTexture(100, 100, RED), {0, 0, 0}, layer, order);
        r->SetMaskInteraction(m);
        return r;
    }
    // (left half, right half) colours.
    std::pair<Color32, Color32> Halves() {
        cam->Render();
        return {cam->TargetTexture()->GetPixel32(25, 50), cam->TargetTexture()->GetPixel32(75, 50)};
    }
};

TEST_F(MaskRangeTest, RangeBackIsExclusiveAndFrontInclusive) {
    struct Case {
        const char* layer;
        int order;
        bool masked;
    };
    // Range: back ("Picture", 2), front ("Template", 0).
    const Case cases[] = {
        {"Picture", 2, false},                            // exactly at the back bound
        {"Picture", 3, true},                             // just above it
        {"Picture", 99, true},    {"Template", 0, true},  // exactly at the front bound
        {"Template", 1, false},                           // above the front bound
        {"Default", 50, false},                           // a lower layer, whatever its order
        {"PaintMask", -5, false},
    };
    SpriteMask* mask = LeftHalfMask();
    mask->SetCustomRangeActive(true);
    mask->SetBackRange("Picture", 2);
    mask->SetFrontRange("Template", 0);
    for (const Case& c : cases) {
        SpriteRenderer* r = Red(c.layer, c.order, SpriteMaskInteraction::VisibleInsideMask);
        auto [left, right] = Halves();
        // Visible inside: drawn where an acting mask covers, nowhere without one.
        EXPECT_EQ(left, c.masked ? RED : BLACK) << c.layer << " " << c.order;
        EXPECT_EQ(right, BLACK) << c.layer << " " << c.order;
        runtime.DestroyImmediate(r->GetGameObject());
    }
}

TEST_F(MaskRangeTest, InsideOutsideAndNone) {
    LeftHalfMask();
    struct Case {
        SpriteMaskInteraction m;
        Color32 left, right;
    };
    const Case cases[] = {
        {SpriteMaskInteraction::VisibleInsideMask, RED, BLACK},
        {SpriteMaskInteraction::VisibleOutsideMask, BLACK, RED},
        {SpriteMaskInteraction::None, RED, RED},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = Red("Default", 0, c.m);
        auto [left, right] = Halves();
        EXPECT_EQ(left, c.left) << int(c.m);
        EXPECT_EQ(right, c.right) << int(c.m);
        runtime.DestroyImmediate(r->GetGameObject());
    }
}

TEST_F(MaskRangeTest, MaskOnALayerTheCameraDoesNotSeeHasNoEffect) {
    LeftHalfMask(12);
    cam->cullingMask = ~(1u << 12);
    SpriteRenderer* inside = Red("Default", 0, SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(Halves(), std::make_pair(BLACK, BLACK));
    inside->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(Halves(), std::make_pair(RED, RED));
    cam->cullingMask = 0xFFFFFFFFu;
    EXPECT_EQ(Halves(), std::make_pair(BLACK, RED));
}

TEST_F(MaskRangeTest, TwoMasksActAsTheirUnion) {
    auto quarter = SolidTexture(25, 100, {255, 255, 255, 255});
    MakeMask(quarter, {-0.375f, 0, 0});  // x 0..25
    MakeMask(quarter, {0.375f, 0, 0});   // x 75..100
    Red("Default", 0, SpriteMaskInteraction::VisibleInsideMask);
    cam->Render();
    auto& t = *cam->TargetTexture();
    EXPECT_EQ(t.GetPixel32(10, 50), RED);
    EXPECT_EQ(t.GetPixel32(50, 50), BLACK);
    EXPECT_EQ(t.GetPixel32(90, 50), RED);
}

TEST_F(MaskRangeTest, AlphaCutoffDecidesCoverageAndEdgesAreSmooth) {
    // Mask alpha 100/255 (0.39): covers with cutoff 0.2, not with cutoff 0.6.
    SpriteMask* mask = MakeMask(SolidTexture(50, 100, {255, 255, 255, 100}), {-0.25f, 0, 0});
    Red("Default", 0, SpriteMaskInteraction::VisibleInsideMask);
    mask->SetAlphaCutoff(0.2f);
    EXPECT_EQ(Halves().first, RED);
    mask->SetAlphaCutoff(0.6f);
    EXPECT_EQ(Halves().first, BLACK);

    // Turned by 45 degrees, the mask's edge crosses pixels partly: they get part of the red.
    mask->SetAlphaCutoff(0.2f);
    mask->GetTransform()->SetEulerAngles({0, 0, 45});
    cam->Render();
    int partial = 0;
    for (int x = 0; x < 100; ++x) {
        uint8_t r = cam->TargetTexture()->GetPixel32(x, 50).r;
        partial += r > 20 && r < 235;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 4);
}

}  // namespace rendertest
