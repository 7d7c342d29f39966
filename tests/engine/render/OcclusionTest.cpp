// Drawing less beneath opaque sprites: where a sprite's opaque pixels hide part of a
// rectangle to recompose, that part is drawn from the sprite up. The frame must come out
// byte for byte as the plain drawing (everything from the bottom) gives it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "PixelCompare.h"
#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/render/PassDrawer.h"
#include "engine/render/TextureCover.h"

namespace rendertest {

namespace {

// A sprite drawn through a clip rectangle (world units), as a scroll view clips its items.
class ClippedSprite : public SpriteRenderer {
public:
    Rect clip;
    void Collect(DrawList& out) const override {
        out.PushClip(clip);
        SpriteRenderer::Collect(out);
        out.PopClip();
    }
};

// A w x h texture, opaque but where `alpha` says otherwise (x, y from the bottom left).
std::shared_ptr<Texture2D> Shape(int w, int h, const std::function<uint8_t(int, int)>& alpha) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {uint8_t(40 + x % 200), 90, uint8_t(200 - y % 150), alpha(x, y)});
    t->Apply();
    return t;
}

// An opaque panel with a rim of one texel at half alpha and its corners cut.
std::shared_ptr<Texture2D> RimmedPanel(int w, int h) {
    return Shape(w, h, [=](int x, int y) {
        const bool rimX = x == 0 || x == w - 1, rimY = y == 0 || y == h - 1;
        return uint8_t(rimX && rimY ? 0 : rimX || rimY ? 128 : 255);
    });
}

// A sheet with a round hole (soft-edged) off its centre.
std::shared_ptr<Texture2D> SheetWithHole(int w, int h) {
    return Shape(w, h, [=](int x, int y) {
        const float d = std::hypot(x + 0.5f - w * 0.45f, y + 0.5f - h * 0.55f) - w * 0.3f;
        return uint8_t(std::clamp(d * 128.0f, 0.0f, 255.0f));
    });
}

// A frame: opaque sides `side` texels wide around a transparent middle.
std::shared_ptr<Texture2D> Frame(int w, int h, int side) {
    return Shape(
        w, h, [=](int x, int y) { return uint8_t(x < side || y < side || x >= w - side || y >= h - side ? 255 : 0); });
}

}  // namespace

class OcclusionTest : public RenderTest {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        Screen::SetSize(160, 200);
        cam = MakeCamera(160, 200);
        cam->SetTargetTexture(nullptr);
        // Stripes at the back, so that anything left out beneath shows.
        MakeSprite(StripesTexture(160, 200, 3, 2), {0, 0, 0}, "Default", -5);
    }
    void TearDown() override { PassDrawer::hideOccluded = true; }
    std::vector<uint32_t> Snapshot() {
        auto& fb = System().Framebuffer();
        return {fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height()};
    }
    // A frame drawn all afresh, leaving out what opaque sprites hide or not. The screen is
    // painted over first: a pixel the frame leaves out does not keep the right colour.
    std::vector<uint32_t> Redraw(bool hide, RenderStats& stats) {
        PassDrawer::hideOccluded = hide;
        auto& fb = System().Framebuffer();
        std::fill(fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height(), 0xFFFF00FFu);
        System().InvalidateAll();
        runtime.Step(1.0 / 60);
        PassDrawer::hideOccluded = true;
        stats = System().LastStats();
        return Snapshot();
    }
    static long Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        long n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(OcclusionTest, OpaqueCoverIsOpaqueAndFindsWhatARectThroughTheCentreMisses) {
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        double minShare;  // of the opaque texels the rectangles cover, at least
    };
    const Case cases[] = {
        {"solid", SolidTexture(37, 23, {1, 2, 3, 255}), 1.0},
        {"rimmed panel", RimmedPanel(40, 30), 1.0},
        {"frame", Frame(100, 140, 9), 1.0},
        {"sheet with a hole", SheetWithHole(120, 160), 0.9},
        {"transparent", SolidTexture(20, 20, {0, 0, 0, 0}), 0.0},
    };
    for (const Case& c : cases) {
        const Texture2D& t = *c.texture;
        std::vector<char> covered(size_t(t.Width()) * t.Height(), 0);
        for (const RectInt& r : t.OpaqueCover()) {
            ASSERT_EQ(r.Intersect({0, 0, t.Width(), t.Height()}), r) << c.what;
            // The image's rows go top first; its texel (x, y) is pixel (x, height-1-y).
            for (int y = r.y; y < r.YMax(); ++y)
                for (int x = r.x; x < r.XMax(); ++x) {
                    ASSERT_EQ(t.GetPixel32(x, t.Height() - 1 - y).a, 255) << c.what << " at " << x << "," << y;
                    covered[size_t(y) * t.Width() + x] = 1;
                }
        }
        long opaque = 0, found = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x)
                if (t.GetPixel32(x, t.Height() - 1 - y).a == 255) ++opaque, found += covered[size_t(y) * t.Width() + x];
        EXPECT_GE(double(found), c.minShare * double(opaque)) << c.what << ": " << found << " of " << opaque;
    }
    // The coverage (a8) form of a shape gives the same rectangles.
    std::vector<uint8_t> ring(size_t(64) * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ring[size_t(y) * 64 + x] = x < 6 || y < 6 || x >= 58 || y >= 42 ? 255 : 0;
    auto a8 = Texture2D::FromCoverage(64, 48, ring.data(), 64);
    EXPECT_EQ(a8->OpaqueCover(), Frame(64, 48, 6)->OpaqueCover());
    EXPECT_GE(a8->OpaqueCover().size(), 4u);
}

// Each case puts an opaque sprite over part of the screen, markers beneath it, a turned
// sprite and a run of masked blobs over it; the split drawing must give the plain
// drawing's bytes.
TEST_F(OcclusionTest, SplitDrawingGivesThePlainDrawingsBytes) {
    // See-through, so that only the case's sprite hides anything.
    auto marker = SolidTexture(9, 7, {255, 0, 0, 250});
    for (float x : {-0.3f, 0.25f}) MakeSprite(marker, {x, 0.35f, 0}, "Default", -1);
    // Over the case's sprite: a turned, tinted sprite and a run of masked blobs. Drawn in
    // pieces they would be sampled from other corners (and the run grouped and composed
    // otherwise), so they are drawn over the whole rectangle.
    auto* turned = MakeSprite(RimmedPanel(30, 20), {0.25f, -0.3f, 0}, "Default", 1);
    turned->GetTransform()->SetEulerAngles({0, 0, 33});
    turned->SetColor(Color(0.9f, 0.6f, 0.8f, 1));
    auto blob = DiscTexture(8);
    for (int i = 0; i < 10; ++i) {
        auto* b = MakeSprite(blob, {-0.6f + 0.12f * i, -0.4f + 0.07f * i, 0}, "Default", 2);
        b->SetColor(Color(0.2f, 0.4f, 0.9f, 1));
        b->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    }
    MakeMask(DiscTexture(50), {0.0f, -0.1f, 0});

    // The stripes alone hide the clear; the cases' sprites hide more.
    RenderStats plainStats, splitStats;
    for (int i = 0; i < 2; ++i) Redraw(false, plainStats), Redraw(true, splitStats);
    const long stripesSave = plainStats.layerPixels - splitStats.layerPixels;
    EXPECT_GT(stripesSave, 160 * 190);

    constexpr auto None = SpriteMaskInteraction::None, Inside = SpriteMaskInteraction::VisibleInsideMask,
                   Outside = SpriteMaskInteraction::VisibleOutsideMask;
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        Vector3 at, scale;
        bool clipped;
        SpriteMaskInteraction masking;
        long minSaved;  // layer pixels the split drawing saves beneath it, at least
        float alpha = 1;
    };
    const Case cases[] = {
        // Magnified ten times, 88 x 48 pixels hide the stripes (the rim's blend reaches 15
        // pixels in).
        {"magnified", RimmedPanel(12, 8), {-0.213f, -0.137f, 0}, {10, 10, 1}, false, None, 80 * 40},
        {"minified", RimmedPanel(300, 210), {0.31f, 0.46f, 0}, {0.333f, 0.333f, 1}, false, None, 90 * 60},
        {"flipped", RimmedPanel(12, 8), {0.152f, -0.5f, 0}, {-10, 10, 1}, false, None, 80 * 40},
        {"at a fractional place", RimmedPanel(60, 40), {-0.3051f, 0.2573f, 0}, {1.5f, 1.5f, 1}, false, None, 80 * 50},
        // Only the sides and the parts around the hole hide anything.
        {"sheet with a hole", SheetWithHole(120, 160), {0.04f, 0.02f, 0}, {1, 1, 1}, false, None, 120 * 80},
        {"frame", Frame(130, 170, 20), {0.0f, 0.0f, 0}, {1, 1, 1}, false, None, 7000},
        // Through a clip rectangle: only the clipped part hides.
        {"clipped", RimmedPanel(120, 160), {0.0f, 0.0f, 0}, {1, 1, 1}, true, None, 50 * 90},
        // Shown only inside the mask, it hides nothing.
        {"inside a mask", RimmedPanel(12, 8), {0.0f, 0.0f, 0}, {10, 10, 1}, false, Inside, 0},
        // Shown outside the mask (a sheet with a stencil's hole), opaque or see-through: it
        // hides nothing (drawn through the mask), but beyond the mask's bounds (28..132 x
        // 58..162 on the screen) it is drawn without the mask's work (a layer, the
        // coverage and its complement).
        {"outside a mask", RimmedPanel(150, 190), {0.0f, 0.0f, 0}, {1, 1, 1}, false, Outside, 3 * 140 * 70},
        {"outside a mask, see-through",
         RimmedPanel(150, 190),
         {0.0f, 0.0f, 0},
         {1, 1, 1},
         false,
         Outside,
         3 * 140 * 70,
         0.5f},
    };
    // With transformed copies, and through pixman's general path (no copies), where a
    // turned, tinted sprite is sampled from the corner of the box it is drawn in.
    for (bool copies : {true, false})
        for (const Case& c : cases) {
            System().GetCompositor().cacheTransforms = copies;
            const std::string what = std::string(c.what) + (copies ? "" : ", no copies");
            auto* go = GameObject::Create("Occluder");
            go->GetTransform()->SetPosition(c.at);
            go->GetTransform()->SetLocalScale(c.scale);
            auto* sprite = go->AddComponent<ClippedSprite>();
            sprite->clip = c.clipped ? Rect{-0.5f, -0.6f, 0.6f, 1.0f} : Rect{-100, -100, 200, 200};
            sprite->SetSprite(Sprite::Create(c.texture));
            sprite->SetMaskInteraction(c.masking);
            sprite->SetColor(Color(1, 1, 1, c.alpha));
            // Twice each first: every transform then comes from its cached copy in both.
            Redraw(false, plainStats);
            Redraw(true, splitStats);
            const auto plain = Redraw(false, plainStats);
            const auto split = Redraw(true, splitStats);
            EXPECT_EQ(Differing(plain, split), 0) << what;
            const long saved = plainStats.layerPixels - splitStats.layerPixels - stripesSave;
            EXPECT_GE(saved, c.minSaved) << what;
            if (c.minSaved == 0) EXPECT_EQ(saved, 0) << what;

            // The marker moved beneath the sprite's edge: damage partly hidden, partly not.
            RenderStats stats;
            Redraw(true, stats);
            for (Vector2 to : {Vector2{-0.55f, -0.2f}, Vector2{0.4f, 0.15f}, Vector2{0.05f, 0.6f}}) {
                auto* moved = MakeSprite(marker, {to.x, to.y, 0}, "Default", -1);
                runtime.Step(1.0 / 60);
                const auto incremental = Snapshot();
                EXPECT_FALSE(System().LastStats().fullRedraw) << what;
                EXPECT_EQ(Differing(Redraw(false, stats), incremental), 0)
                    << what << " marker at " << to.x << "," << to.y;
                GameObject::Destroy(moved->GetGameObject());
                runtime.Step(1.0 / 60);
            }
            GameObject::Destroy(go);
            runtime.Step(1.0 / 60);
        }
}

}  // namespace rendertest
