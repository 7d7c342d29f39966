#include <algorithm>
#include <cmath>
#include <functional>

#include "PixelCompare.h"
#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/render/BatchRenderer.h"

namespace rendertest {

// Every incremental frame must look exactly like a full redraw of the same scene.
class DamageTest : public RenderTest {
protected:
    Camera* cam = nullptr;
    std::vector<uint32_t> Snapshot() {
        auto& fb = System().Framebuffer();
        return {fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height()};
    }
    RenderStats StepAndCompare(const char* what) {
        runtime.Step(1.0 / 60);
        RenderStats stats = System().LastStats();
        auto incremental = Snapshot();
        // The reference: everything composed afresh, without kept layers.
        System().cacheLayers = false;
        System().InvalidateAll();
        runtime.Step(1.0 / 60);
        System().cacheLayers = true;
        EXPECT_TRUE(System().LastStats().fullRedraw);
        EXPECT_TRUE(NearlySame(incremental, Snapshot())) << what;
        return stats;
    }
    // A screen of stripes at the back, so that what is drawn over it shows its edges.
    void StripesBeneath() { MakeSprite(StripesTexture(160, 200, 7, 5), {0, 0, 0}, "Default", -2); }
    // 12 x 8 texels: a dark rim one texel wide around a light middle.
    static std::shared_ptr<Texture2D> RimmedPanel() {
        auto panel = Texture2D::Create(12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool rim = x == 0 || y == 0 || x == 11 || y == 7;
                panel->SetPixel32(x, y, rim ? Color32{20, 20, 60, 255} : Color32{250, 240, 200, 255});
            }
        panel->Apply();
        return panel;
    }
    void SetUp() override {
        Screen::SetSize(160, 200);
        cam = MakeCamera(160, 200);
        cam->SetTargetTexture(nullptr);
    }
};

TEST_F(DamageTest, IncrementalFramesMatchAFullRedraw) {
    auto blob = DiscTexture(12);
    std::vector<SpriteRenderer*> blobs;
    for (int i = 0; i < 20; ++i) {
        auto* b = MakeSprite(blob, {-0.6f + 0.06f * i, -0.5f + 0.05f * i, 0}, "PaintMask");
        b->SetColor(Color(0.2f, 0.4f, 0.9f, 1));
        b->GetTransform()->SetEulerAngles({0, 0, 17.0f * i});
        b->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        blobs.push_back(b);
    }
    auto* sheet = MakeSprite(SolidTexture(120, 160, {240, 240, 230, 255}), {0, 0, 0}, "Template");
    sheet->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    SpriteMask* hole = MakeMask(DiscTexture(40), {0.1f, 0, 0});
    hole->SetCustomRangeActive(true);
    hole->SetBackRange("Picture", 0);
    hole->SetFrontRange("PaintMask", 0);
    auto overlay = System().CreateOverlay(0);
    overlay->List().AddRect({5, 5, 30, 12}, Color(1, 0.5f, 0, 1));

    runtime.Step(1.0 / 60);
    EXPECT_TRUE(System().LastStats().fullRedraw);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(System().LastStats().damagedPixels, 0) << "nothing changed";

    blobs[3]->GetTransform()->SetPosition({0.3f, 0.2f, 0});
    RenderStats moved = StepAndCompare("moved");
    EXPECT_FALSE(moved.fullRedraw);
    EXPECT_LT(moved.damagedPixels, 160 * 200 / 4);
    blobs[4]->SetColor(Color(1, 0, 0, 0.5f));
    StepAndCompare("recoloured");
    blobs[5]->SetSortingOrder(3);
    StepAndCompare("re-sorted");
    blobs[6]->GetGameObject()->SetActive(false);
    StepAndCompare("disabled");
    blobs[6]->GetGameObject()->SetActive(true);
    StepAndCompare("enabled again, now on top");
    hole->GetTransform()->SetPosition({-0.1f, 0.1f, 0});
    StepAndCompare("mask moved");
    overlay->List().Clear();
    overlay->List().AddRect({50, 5, 30, 12}, Color(1, 0.5f, 0, 1));
    StepAndCompare("overlay item moved");
    overlay.reset();
    StepAndCompare("overlay removed");
    runtime.DestroyImmediate(blobs[7]->GetGameObject());
    StepAndCompare("destroyed");
    // The newest blob grows over some frames, then stays: drawn live, then settled.
    for (float scale : {0.3f, 0.6f, 1.0f, 1.0f, 1.0f}) {
        blobs[19]->GetTransform()->SetLocalScale({scale, scale, 1});
        StepAndCompare("growing");
    }

    // A moved small object damages about its own area, old and new place.
    runtime.Step(1.0 / 60);
    blobs[8]->GetTransform()->SetPosition({0.0f, 0.0f, 0});
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(System().LastStats().fullRedraw);
    EXPECT_LE(System().LastStats().damagedPixels, 2 * 40 * 40);
}

// A long masked run keeps only the part of the screen its masks cover; put down again
// where something above it changed (with and without blobs still live on top), that part
// must land exactly where the run is.
TEST_F(DamageTest, AKeptRunLayerHoldsOnlyItsMasksAreaAndLinesUp) {
    SpriteMask* mask = MakeMask(DiscTexture(30), {0.35f, 0.45f, 0});
    mask->SetCustomRangeActive(true);
    mask->SetBackRange("Picture", 0);
    mask->SetFrontRange("PaintMask", 0);
    auto blob = DiscTexture(9);
    auto addBlob = [&](float x, float y, Color c) {
        auto* b = MakeSprite(blob, {x, y, 0}, "PaintMask");
        b->SetColor(c);
        b->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    };
    for (int i = 0; i < 12; ++i)
        addBlob(0.2f + 0.03f * float(i), 0.3f + 0.025f * float(i), Color(0.9f, 0.1f * float(i % 4), 0.2f, 1));
    // Translucent, above the run: the run shows through where it passes.
    auto* glass = MakeSprite(SolidTexture(24, 24, {40, 200, 90, 255}), {0.1f, 0.2f, 0}, "Template_RemoveAnim");
    glass->SetColor(Color(1, 1, 1, 0.5f));
    runtime.Step(1.0 / 60);
    runtime.Step(1.0 / 60);
    const RectInt inMask{115 - 32, 200 - 145 - 32, 64, 64};  // raster, y down
    auto region = [&](const std::vector<uint32_t>& px) {
        std::vector<uint32_t> out;
        for (int y = inMask.y; y < inMask.YMax(); ++y)
            for (int x = inMask.x; x < inMask.XMax(); ++x) out.push_back(px[size_t(y) * 160 + x]);
        return out;
    };
    for (int step = 0; step < 6; ++step) {
        glass->GetTransform()->SetPosition({0.2f + 0.05f * float(step), 0.35f + 0.04f * float(step), 0});
        if (step == 3) addBlob(0.3f, 0.5f, Color(0.1f, 0.3f, 1, 1));  // live on top for a frame
        runtime.Step(1.0 / 60);
        auto incremental = region(Snapshot());
        System().cacheLayers = false;
        System().InvalidateAll();
        runtime.Step(1.0 / 60);
        System().cacheLayers = true;
        EXPECT_TRUE(NearlySame(incremental, region(Snapshot()))) << step;
    }
}

// A renderer of several items (particles, bands of an image) that keeps its place in the
// order damages only the items that changed, not its whole box; a thing that changed in
// place damages its pixels once, a large sprite only where its texture draws; merged
// rectangles recompose only the damage inside.
TEST_F(DamageTest, ARendererOfSeveralItemsDamagesOnlyTheItemsThatChanged) {
    auto* go = GameObject::Create("Batch");
    auto* batch = go->AddComponent<BatchRenderer>();
    batch->SetSprite(Sprite::Create(DiscTexture(6)));
    // Eight puffs along a diagonal: their common box is most of the screen, and more
    // rectangles than are drawn apart.
    for (int i = 0; i < 8; ++i)
        batch->Instances().push_back({{-0.7f + 0.2f * i, -0.9f + 0.25f * i}, 0, {0.12f, 0.12f}, Color::White()});
    batch->MarkChanged();
    auto* sheet = MakeSprite(SolidTexture(40, 40, {200, 60, 60, 255}), {0, 0, 0});
    // A frame: an 80 x 80 border 10 pixels wide around a transparent middle.
    auto ring = Texture2D::Create(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 10 || y < 10 || x >= 70 || y >= 70) ring->SetPixel32(x, y, {40, 40, 200, 255});
    ring->Apply();
    auto* frame = MakeSprite(ring, {0.2f, 0.4f, 0}, "Default", 1);
    // The same frame at a third of the size (28 x 28 pixels, a box of 32 x 32 with the
    // pixels around), too small to have its cover worked out every frame.
    auto* small = MakeSprite(ring, {-0.5f, 0.7f, 0}, "Default", 1);
    small->GetTransform()->SetLocalScale({0.35f, 0.35f, 1});
    runtime.Step(1.0 / 60);

    struct Case {
        const char* what;
        std::function<void()> change;
        long most;
    };
    const Case cases[] = {
        {"one puff moved",
         [&] {
             batch->Instances()[1].position = {0.65f, 0.85f};
             batch->MarkChanged();
         },
         2 * 16 * 16},
        {"one puff recoloured",
         [&] {
             batch->Instances()[0].color = Color(0, 1, 0, 1);
             batch->MarkChanged();
         },
         16 * 16},
        {"a sprite recoloured in place", [&] { sheet->SetColor(Color(0.5f, 0.5f, 1, 1)); }, 44 * 44},
        // A large sprite damages where its texture draws: the border, not the middle
        // (80 x 80 less a 60 x 60 hole is 2,800 pixels; the box is 84 x 84).
        {"a frame recoloured", [&] { frame->SetColor(Color(1, 1, 0, 1)); }, 4200},
        // Faded, a small one too: its border (about 28 x 28 less a 21 x 21 hole, with a
        // texel and two pixels around each of its cover's rectangles), not its 32 x 32.
        {"a small frame faded", [&] { small->SetColor(Color(1, 1, 1, 0.5f)); }, 900},
        // Drawn in a few merged rectangles, but only the puffs' old and new boxes (about
        // 19 x 16 each) are recomposed.
        {"every puff moved",
         [&] {
             for (auto& p : batch->Instances()) p.position += Vector2(0.03f, 0);
             batch->MarkChanged();
         },
         8 * 300},
    };
    for (const Case& c : cases) {
        c.change();
        RenderStats stats = StepAndCompare(c.what);
        EXPECT_FALSE(stats.fullRedraw) << c.what;
        EXPECT_GT(stats.damagedPixels, 0) << c.what;
        EXPECT_LE(stats.damagedPixels, c.most) << c.what;
    }
}

// A sprite whose rows are each one colour (a vertical wash) slid sideways looks the same
// between its old and new edges: only the strips its edges crossed are recomposed. Any
// other sprite slid damages its old and new boxes.
TEST_F(DamageTest, ASlidWashDamagesOnlyWhereItsEdgesCrossed) {
    StripesBeneath();
    // 8 x 100 texels drawn 5 times as wide (40 x 100 pixels), half transparent at the top.
    auto wash = Texture2D::Create(8, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 8; ++x)
            wash->SetPixel32(x, y, {uint8_t(2 * y), 90, uint8_t(250 - 2 * y), uint8_t(y < 50 ? 128 : 255)});
    wash->Apply();
    auto* slid = MakeSprite(wash, {-0.3f, 0, 0}, "Default", 0);
    slid->GetTransform()->SetLocalScale({5, 1, 1});
    auto checker = Texture2D::Create(8, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 8; ++x)
            checker->SetPixel32(x, y, (x + y / 4) % 2 ? Color32{0, 0, 0, 255} : Color32{255, 255, 255, 255});
    checker->Apply();
    auto* other = MakeSprite(checker, {0.4f, 0, 0}, "Default", 1);
    other->GetTransform()->SetLocalScale({5, 1, 1});
    runtime.Step(1.0 / 60);

    for (float dx : {0.034f, 0.05f, -0.121f}) {
        Vector3 p = slid->GetTransform()->Position();
        slid->GetTransform()->SetPosition({p.x + dx, p.y, 0});
        RenderStats stats = StepAndCompare("wash slid");
        // Two strips, each the move plus a texel (5 pixels) and two pixels either side and
        // the two pixels an edge lies inside its box on each, 104 rows high; the boxes are
        // 44 x 104 each.
        const long strip = long(std::ceil(std::fabs(dx) * 100)) + 2 * 7 + 2 * 2;
        EXPECT_LE(stats.damagedPixels, 2 * strip * 104) << dx;
    }
    // A stretched solid of nearest texels (a blank sheet) has crisp edges: its strips are
    // only the move and the pixels around its edges.
    auto solid = SolidTexture(4, 4, {250, 250, 245, 255});
    solid->filterMode = FilterMode::Point;
    auto* sheet = MakeSprite(solid, {0.1f, 0.5f, 0}, "Default", 2);
    sheet->GetTransform()->SetLocalScale({12, 5, 1});
    runtime.Step(1.0 / 60);
    for (float dx : {-0.153f, 0.071f, -0.0049f}) {
        Vector3 p = sheet->GetTransform()->Position();
        sheet->GetTransform()->SetPosition({p.x + dx, p.y, 0});
        RenderStats stats = StepAndCompare("solid slid");
        EXPECT_LE(stats.damagedPixels, 2 * (long(std::ceil(std::fabs(dx) * 100)) + 16) * 24) << dx;
    }
    other->GetTransform()->SetPosition({0.43f, 0, 0});
    RenderStats stats = StepAndCompare("checker slid");
    EXPECT_GE(stats.damagedPixels, 44 * 104) << "a sprite whose rows differ along them damages its boxes";
}

// A sprite moved or scaled and nothing else keeps its pixels where the uniform middle of
// its texture lies both before and after: only the ring around that is recomposed. Near
// its edges, where the filter blends the middle with a dark rim, every changed pixel
// must still be recomposed.
TEST_F(DamageTest, AMovedSpriteRecomposesOnlyOutsideItsUniformMiddleInBothPlaces) {
    StripesBeneath();
    // 12 x 8 texels magnified ten times (120 x 80 pixels): a dark rim one texel wide
    // around a light middle; the filter blends them over the middle's first 5 pixels.
    auto panel = RimmedPanel();
    // A stretched solid of nearest texels (a blank sheet): crisp to its edges.
    auto solid = SolidTexture(4, 4, {240, 80, 80, 255});
    solid->filterMode = FilterMode::Point;
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        float scale;  // of the texture's texels, in pixels
        Vector2 move;
        float grow;  // scale factor
    };
    const Case cases[] = {
        {"panel moved sideways and up", panel, 10, {0.033f, 0.021f}, 1},
        {"panel grown", panel, 10, {0, 0}, 1.06f},
        {"panel moved and shrunk", panel, 10, {-0.047f, 0.012f}, 0.95f},
        // Less than a pixel: a cached copy holds a pixel around the quad and is placed at
        // whole pixels, so it reaches two pixels past the quad's box.
        {"panel nudged and grown a little", panel, 10, {0.0068f, -0.0044f}, 1.0124f},
        {"solid moved up", solid, 30, {0, 0.027f}, 1},
        {"solid grown and moved", solid, 30, {0.013f, -0.02f}, 1.04f},
    };
    for (const Case& c : cases) {
        auto* sprite = MakeSprite(c.texture, {0.05f, -0.03f, 0}, "Default", 0);
        sprite->GetTransform()->SetLocalScale({c.scale, c.scale, 1});
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        Transform* t = sprite->GetTransform();
        t->SetPosition(t->Position() + Vector3{c.move.x, c.move.y, 0});
        t->SetLocalScale({c.scale * c.grow, c.scale * c.grow, 1});
        RenderStats stats = StepAndCompare(c.what);
        // Its box is about 120 x 80 pixels, 124 x 84 with the two pixels around, and the
        // old and new boxes together more: the ring (the rim's 10 pixels, 5 of blending
        // and 2 of placing inside each edge, and the move) is well under that.
        EXPECT_GT(stats.damagedPixels, 0) << c.what;
        EXPECT_LE(stats.damagedPixels, 124 * 84 * 8 / 10) << c.what;
        Object::Destroy(sprite->GetGameObject());
        runtime.Step(1.0 / 60);
    }
}

// The same for an overlay item (a button pulsing in a menu): scaled about its middle, it
// recomposes only the ring outside its uniform middle.
TEST_F(DamageTest, APulsingOverlayItemRecomposesOnlyOutsideItsUniformMiddle) {
    StripesBeneath();
    auto panel = RimmedPanel();
    auto overlay = System().CreateOverlay(0);
    auto draw = [&](float scale) {
        overlay->List().Clear();
        const float w = 120 * scale, h = 80 * scale;
        overlay->List().AddTexture(panel, {0, 0, 12, 8},
                                   Affine2D::Translate(80.3f - w / 2, 100.2f - h / 2) * Affine2D::Scale(w, h));
    };
    draw(1);
    runtime.Step(1.0 / 60);
    for (float scale : {1.013f, 1.06f, 0.97f}) {
        draw(scale);
        RenderStats stats = StepAndCompare("panel pulsed");
        EXPECT_GT(stats.damagedPixels, 0) << scale;
        EXPECT_LE(stats.damagedPixels, 124 * 84 * 8 / 10) << scale;
    }
}

// The compositor snaps a sprite's translation to whole pixels and quantises its scale and
// angle, so a sprite eased by a fraction of a pixel a frame often draws exactly what it
// drew the frame before: such frames recompose nothing of it, and every frame, held or
// not, still looks like a full redraw.
TEST_F(DamageTest, AnEasedSpriteThatKeepsItsPlacementRecomposesNothing) {
    StripesBeneath();
    auto panel = RimmedPanel();
    auto* sprite = MakeSprite(panel, {0.031f, -0.017f, 0}, "Default", 0);
    // A round button.
    auto disc = DiscTexture(16);
    auto overlay = System().CreateOverlay(0);
    auto* batch = GameObject::Create("Batch")->AddComponent<BatchRenderer>();
    batch->SetSprite(Sprite::Create(panel));
    batch->Instances() = {{{-0.2f, 0.5f}, 20, {0.4f, 0.3f}, Color::White()},
                          {{0.3f, -0.6f}, 0, {0.2f, 0.2f}, Color::White()}};
    batch->MarkChanged();
    // A part of the panel drawn on the overlay, `w` x `h` around one point, grown by 1 %.
    auto pulsing = [&](Rect source, float w, float h) {
        return [&, source, w, h](float v) {
            overlay->List().Clear();
            const float sw = w * (1 + 0.01f * v), sh = h * (1 + 0.01f * v);
            overlay->List().AddTexture(panel, source,
                                       Affine2D::Translate(80.3f - sw / 2, 60.2f - sh / 2) * Affine2D::Scale(sw, sh));
        };
    };
    struct Case {
        const char* what;
        std::function<void(float)> at;  // the eased value, 0 to 1
    };
    const Case cases[] = {
        {"sprite scaled up, eased sideways",
         [&](float v) {
             sprite->GetTransform()->SetLocalScale({6, 6, 1});
             sprite->GetTransform()->SetPosition({0.031f + 0.02f * v, -0.017f + 0.006f * v, 0});
         }},
        {"sprite grown by a hair",
         [&](float v) {
             sprite->GetTransform()->SetLocalScale({6 * (1 + 0.004f * v), 6 * (1 + 0.004f * v), 1});
         }},
        {"round overlay button pulsing",
         [&](float v) {
             overlay->List().Clear();
             const float d = 50 * (1 + 0.01f * v);
             overlay->List().AddTexture(disc, {0, 0, 32, 32},
                                        Affine2D::Translate(80.3f - d / 2, 60.2f - d / 2) * Affine2D::Scale(d, d),
                                        Color(0.9f, 0.5f, 0.2f, 1));
         }},
        // Its slices' edges once fell outside a clip that began just past their float box.
        {"overlay panel pulsing", pulsing({0, 0, 12, 8}, 60, 40)},
        // The slice of a sliced panel keeps to its own pixels, which follow its map.
        {"overlay slice pulsing", pulsing({1, 1, 10, 6}, 60, 30)},
        {"item of several eased",
         [&](float v) {
             batch->Instances()[0].position = Vector2(-0.2f + 0.015f * v, 0.5f);
             batch->MarkChanged();
         }},
    };
    for (const Case& c : cases) {
        c.at(0);
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        int held = 0, moved = 0;
        for (int frame = 1; frame <= 16; ++frame) {
            // Eased out: fast at first, then by ever less.
            const float t = float(frame) / 16;
            c.at(1 - (1 - t) * (1 - t));
            RenderStats stats = StepAndCompare(c.what);
            ++(stats.damagedPixels == 0 ? held : moved);
        }
        EXPECT_GT(held, 0) << c.what;
        EXPECT_GT(moved, 0) << c.what;
    }
}

// A large sprite slid sideways by whole pixels over a wash (each row one colour) keeps its
// image: where it alone draws, now and before, the screen's pixels are moved along rather
// than recomposed. Whatever else draws there, still or moving, is recomposed as before,
// and over anything but a wash (stripes) nothing is moved.
TEST_F(DamageTest, ASpriteSlidByWholePixelsOverAWashIsMovedAlong) {
    auto wash = Texture2D::Create(4, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 4; ++x) wash->SetPixel32(x, y, Color32{uint8_t(40 + 4 * y), 90, uint8_t(220 - 3 * y), 255});
    wash->Apply();
    auto art = StripesTexture(40, 30, 5, 3);
    for (bool overStripes : {false, true}) {
        SpriteRenderer* beneath = nullptr;
        if (overStripes) {
            beneath = MakeSprite(StripesTexture(160, 200, 7, 5), {0, 0, 0}, "Default", -2);
        } else {
            beneath = MakeSprite(wash, {0, 0, 0}, "Default", -2);
            beneath->GetTransform()->SetLocalScale({40, 4, 1});
        }
        auto* mover = MakeSprite(art, {-0.3f, 0.1f, 0}, "Default", 0);
        mover->GetTransform()->SetLocalScale({2.5f, 2.5f, 1});
        // Things in its way: a small sprite above it that stays, one that rides on it.
        auto* still = MakeSprite(SolidTexture(10, 10, {250, 250, 250, 255}), {0.2f, 0.25f, 0}, "Default", 1);
        auto* rider = MakeSprite(SolidTexture(8, 8, {20, 20, 20, 200}), {-0.3f, 0.0f, 0}, "Default", 1);
        auto overlay = System().CreateOverlay(0);
        overlay->List().AddTexture(DiscTexture(8), {0, 0, 16, 16},
                                   Affine2D::Translate(70, 95) * Affine2D::Scale(16, 16), Color(0.9f, 0.3f, 0.3f, 1));
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        long scrolled = 0;
        float x = -0.3f;
        // Eased out: whole pixels at first, then parts of one.
        for (float step : {0.04f, 0.03f, 0.03f, 0.02f, 0.02f, 0.01f, 0.01f, 0.006f, 0.003f, 0.001f}) {
            x += step;
            mover->GetTransform()->SetPosition({x, 0.1f, 0});
            rider->GetTransform()->SetPosition({x + 0.0037f, 0.0f, 0});
            RenderStats stats = StepAndCompare(overStripes ? "slid over stripes" : "slid over a wash");
            scrolled += stats.scrolledPixels;
        }
        if (overStripes)
            EXPECT_EQ(scrolled, 0);
        else
            EXPECT_GT(scrolled, 100 * 75 * 3);
        for (Renderer* r : std::initializer_list<Renderer*>{beneath, mover, still, rider})
            Object::Destroy(r->GetGameObject());
        overlay.reset();
        runtime.Step(1.0 / 60);
    }
}

// Where an opaque sprite covers all of a rectangle to recompose, what lies beneath is
// not drawn there; near its edge, where the filter blends its opaque texels with its
// half-transparent rim and cut corners, it is.
TEST_F(DamageTest, WhatAnOpaqueSpriteHidesIsNotDrawnBeneathIt) {
    StripesBeneath();
    // A panel of 12 x 8 texels magnified ten times (120 x 80 pixels, -0.6..0.6 by
    // -0.4..0.4 units): a rim of one texel at half alpha, corners cut, opaque inside. The
    // filter blends the rim into the first 5 pixels of the opaque texels' 10 x 10 blocks.
    auto panel = Texture2D::Create(12, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool rim = x == 0 || y == 0 || x == 11 || y == 7, corner = (x == 0 || x == 11) && (y == 0 || y == 7);
            panel->SetPixel32(x, y, {250, 250, 250, uint8_t(corner ? 0 : rim ? 128 : 255)});
        }
    panel->Apply();
    auto* sheet = MakeSprite(panel, {0, 0, 0}, "Default", 0);
    sheet->GetTransform()->SetLocalScale({10, 10, 1});
    auto* marker = MakeSprite(SolidTexture(8, 8, {255, 0, 0, 255}), {0, 0, 0}, "Default", -1);
    runtime.Step(1.0 / 60);

    struct Case {
        const char* what;
        Vector2 at;
        bool hidden;
    };
    const Case cases[] = {
        {"beneath the middle", {0.05f, 0.02f}, true},
        {"elsewhere beneath", {-0.2f, 0.1f}, true},
        {"where the left rim blends in", {-0.43f, 0.0f}, false},
        {"where the bottom rim blends in", {0.0f, -0.23f}, false},
        {"across a cut corner", {0.6f, 0.4f}, false},
    };
    for (const Case& c : cases) {
        marker->GetTransform()->SetPosition({c.at.x, c.at.y, 0});
        RenderStats stats = StepAndCompare(c.what);
        EXPECT_FALSE(stats.fullRedraw) << c.what;
        // Hidden in its old and new places: the panel alone is drawn there (one or two
        // rectangles), not the stripes and the marker beneath it.
        if (c.hidden) EXPECT_LE(stats.itemsDrawn, 2) << c.what;
    }
}

// A turned sprite damages the bands of rows its outline covers (within those rows, the
// x-range it crosses, two pixels out for the cached copy's placing and the filter), old
// and new, not its box; with a texture of transparent parts, only the bands of its
// cover. Nudged by under a pixel, turned a little, scaled, faded, or cut by the top or
// bottom of the screen, every changed pixel must still be recomposed.
TEST_F(DamageTest, ATurnedSpriteRecomposesOnlyTheBandsOfItsFootprint) {
    StripesBeneath();
    // 60 x 40 pixels: a dark rim around a light middle (the filter blends them).
    auto panel = RimmedPanel();
    // 80 x 80: a border 10 pixels wide around a transparent middle.
    auto ring = Texture2D::Create(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 10 || y < 10 || x >= 70 || y >= 70) ring->SetPixel32(x, y, {40, 40, 200, 255});
    ring->Apply();
    // 64 x 96: an opaque upright body a third as wide, transparent on both sides (a can).
    auto can = Texture2D::Create(64, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 22; x < 42; ++x) can->SetPixel32(x, y, {230, uint8_t(2 * y), 40, 255});
    can->Apply();
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        float scale, degrees;
        Vector2 at;
        Vector2 move;
        float turn, grow, alpha;
        // Of the box's pixels (the old and new boxes' bounds), at most this share is
        // recomposed; 0 where the screen's edge cuts the sprite.
        float share;
    };
    const Case cases[] = {
        // Far enough to move its snapped place (less moves nothing, see
        // AnEasedSpriteThatKeepsItsPlacementRecomposesNothing).
        {"panel nudged by under a pixel", panel, 5, 30, {0.1f, 0.05f}, {0.0089f, -0.0031f}, 0, 1, 1, 0.75f},
        {"panel turned a little", panel, 5, 30, {0.1f, 0.05f}, {0, 0}, 1.5f, 1, 1, 0.75f},
        {"panel turned further and moved", panel, 5, 40, {-0.1f, 0}, {0.02f, 0.03f}, 8, 1, 1, 0.8f},
        {"panel scaled", panel, 5, 45, {0, 0}, {0, 0}, 0, 1.06f, 1, 0.7f},
        {"panel at the top of the screen", panel, 5, 35, {0, 0.97f}, {0.011f, -0.006f}, 2, 1, 1, 0},
        {"panel at the bottom of the screen", panel, 5, 35, {-0.2f, -0.98f}, {-0.007f, 0.013f}, -2, 1.02f, 1, 0},
        // Its transparent middle is not recomposed, nor the corners of its box.
        {"ring faded", ring, 1, 25, {0.05f, 0.1f}, {0, 0}, 0, 1, 0.6f, 0.6f},
        {"can turned", can, 1, 50, {0, -0.1f}, {0.004f, 0.002f}, 3, 1, 1, 0.55f},
    };
    // The bounds of the box of a w x h quad turned by `degrees`, with two pixels around.
    auto boxArea = [](float w, float h, float degrees) {
        const float r = degrees * 3.14159265f / 180, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
        return (w * c + h * s + 5) * (w * s + h * c + 5);
    };
    for (const Case& c : cases) {
        auto* sprite = MakeSprite(c.texture, {c.at.x, c.at.y, 0}, "Default", 0);
        Transform* t = sprite->GetTransform();
        t->SetLocalScale({c.scale, c.scale, 1});
        t->SetEulerAngles({0, 0, c.degrees});
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        t->SetPosition(t->Position() + Vector3{c.move.x, c.move.y, 0});
        t->SetEulerAngles({0, 0, c.degrees + c.turn});
        t->SetLocalScale({c.scale * c.grow, c.scale * c.grow, 1});
        sprite->SetColor(Color(1, 1, 1, c.alpha));
        RenderStats stats = StepAndCompare(c.what);
        EXPECT_GT(stats.damagedPixels, 0) << c.what;
        const float w = float(c.texture->Width()) * c.scale * c.grow, h = float(c.texture->Height()) * c.scale * c.grow;
        const float move = (std::fabs(c.move.x) + std::fabs(c.move.y)) * 100;
        if (c.share > 0)
            EXPECT_LE(stats.damagedPixels, c.share * boxArea(w + move, h + move, c.degrees + c.turn / 2)) << c.what;
        Object::Destroy(sprite->GetGameObject());
        runtime.Step(1.0 / 60);
    }
}

// The same for one of several items (a folded band of an image, a particle) and for an
// overlay item cut by a clip polygon: only the bands of the part it draws. An upright
// item of a texture with transparent parts (a soft puff growing and fading) damages
// only where its texture draws.
TEST_F(DamageTest, AnItemOfSeveralRecomposesOnlyWhereItDraws) {
    StripesBeneath();
    auto panel = RimmedPanel();
    // 64 x 64 texels: a soft disc of radius 22 fading out from its middle.
    auto puff = Texture2D::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            if (r < 22) puff->SetPixel32(x, y, {255, 255, 255, uint8_t(255 * (1 - r / 22))});
        }
    puff->Apply();
    auto batchOf = [&](std::shared_ptr<Texture2D> texture, std::vector<BatchRenderer::Instance> instances) {
        auto* batch = GameObject::Create("Batch")->AddComponent<BatchRenderer>();
        batch->SetSprite(Sprite::Create(std::move(texture)));
        batch->Instances() = std::move(instances);
        batch->MarkChanged();
        return batch;
    };
    // 60 x 40 pixels turned, and a small one that stays.
    auto* bands = batchOf(
        panel, {{{0.1f, 0.2f}, 30, {0.6f, 0.4f}, Color::White()}, {{-0.5f, -0.7f}, 0, {0.1f, 0.1f}, Color::White()}});
    // 64 x 64 pixels, and a small one that stays.
    auto* puffs = batchOf(
        puff, {{{-0.3f, -0.4f}, 0, {0.64f, 0.64f}, Color::White()}, {{0.5f, -0.8f}, 0, {0.1f, 0.1f}, Color::White()}});
    auto overlay = System().CreateOverlay(0);
    // 60 x 40 pixels about (80, 60), turned, its top right corner cut off.
    auto cut = [&](float x, float degrees) {
        overlay->List().Clear();
        DrawItem it;
        it.texture = panel;
        it.source = {0, 0, 12, 8};
        it.transform = Affine2D::Translate(x, 60) * Affine2D::Rotate(degrees) * Affine2D::Scale(60, 40) *
                       Affine2D::Translate(-0.5f, -0.5f);
        it.clipPolygon = {{0, 0}, {1, 0}, {1, 0.4f}, {0.5f, 1}, {0, 1}};
        overlay->List().Add(it);
    };
    cut(80, 35);
    runtime.Step(1.0 / 60);
    // 60 x 40 turned by 30 degrees: its box is about 77 x 69 with the pixels around; the
    // puff's 68 x 68, grown by 6 %.
    const long turnedBox = 77 * 69, puffBox = 72 * 72;
    struct Case {
        const char* what;
        std::function<void()> change;
        long most;
    };
    const Case cases[] = {
        {"item nudged by under a pixel",
         [&] {
             bands->Instances()[0].position += Vector2(0.0088f, -0.0042f);
             bands->MarkChanged();
         },
         turnedBox * 3 / 4},
        {"item turned a little",
         [&] {
             bands->Instances()[0].rotation += 1.2f;
             bands->MarkChanged();
         },
         turnedBox * 3 / 4},
        {"cut overlay item moved and turned", [&] { cut(80.6f, 36); }, turnedBox * 3 / 4},
        {"cut overlay item nudged", [&] { cut(80.9f, 36); }, turnedBox * 3 / 4},
        {"puff grown and faded",
         [&] {
             auto& p = puffs->Instances()[0];
             p.size *= 1.06f;
             p.color.a = 0.7f;
             puffs->MarkChanged();
         },
         puffBox * 2 / 3},
    };
    for (const Case& c : cases) {
        c.change();
        RenderStats stats = StepAndCompare(c.what);
        EXPECT_GT(stats.damagedPixels, 0) << c.what;
        EXPECT_LE(stats.damagedPixels, c.most) << c.what;
    }
}

// A large mask moved damages only where its shape was and is: where its texture is
// transparent it covers nothing, unless its cutoff is so low that its coverage ramp
// starts above zero there (then all of its box changes).
TEST_F(DamageTest, AMovedMaskRecomposesOnlyWhereItsShapeWasAndIs) {
    StripesBeneath();
    auto* sheet = MakeSprite(SolidTexture(120, 160, {240, 240, 230, 255}), {0, 0, 0}, "Template");
    sheet->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    // 80 x 80: a border 10 pixels wide around a transparent middle.
    auto ring = Texture2D::Create(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 10 || y < 10 || x >= 70 || y >= 70) ring->SetPixel32(x, y, {255, 255, 255, 255});
    ring->Apply();
    struct Case {
        const char* what;
        float cutoff;
        // At most this many pixels recomposed; 0: all of the old and new boxes.
        long most;
    };
    // The boxes are 84 x 84 each; the border's band, with a texel and two pixels around
    // its cover's rectangles, a little over 84 x 84 less the 56 x 56 middle, moved.
    const Case cases[] = {
        {"any alpha covers", 0, 5200},
        {"half alpha covers", 0.5f, 5200},
        {"ramp above zero at no alpha", 0.02f, 0},
    };
    for (const Case& c : cases) {
        SpriteMask* hole = MakeMask(ring, {0.1f, 0.05f, 0});
        hole->SetAlphaCutoff(c.cutoff);
        hole->SetCustomRangeActive(true);
        hole->SetBackRange("Picture", 0);
        hole->SetFrontRange("Template", 0);
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        hole->GetTransform()->SetPosition({0.13f, 0.07f, 0});
        RenderStats stats = StepAndCompare(c.what);
        EXPECT_GT(stats.damagedPixels, 0) << c.what;
        if (c.most > 0) EXPECT_LE(stats.damagedPixels, c.most) << c.what;
        Object::Destroy(hole->GetGameObject());
        runtime.Step(1.0 / 60);
    }
}

}  // namespace rendertest

namespace rendertest {

// A camera rendering again into a small target recomposes only what changed, with the
// same result as drawing everything.
TEST_F(RenderTest, RepeatedTargetRendersMatchFullRenders) {
    Camera* cam = MakeCamera(50, 65);
    MakeSprite(SolidTexture(30, 40, {0, 255, 0, 255}), {0, 0, 0}, "Picture");
    auto blob = DiscTexture(6);
    std::vector<SpriteRenderer*> blobs;
    auto pixels = [&] {
        auto& t = *cam->TargetTexture();
        return std::vector<uint32_t>(t.Data(), t.Data() + 50 * 65);
    };
    auto fullRender = [&] {
        System().InvalidateAll();
        System().RenderFrame();  // drops the kept images
        cam->Render();
        return pixels();
    };
    cam->Render();
    for (int step = 0; step < 6; ++step) {
        auto* b = MakeSprite(blob, {-0.2f + 0.07f * step, 0.1f * (step % 3), 0}, "PaintMask");
        b->SetColor(Color(1, 0, 0, 1));
        b->GetTransform()->SetEulerAngles({0, 0, 30.0f * step});
        blobs.push_back(b);
        if (step == 4) blobs[1]->GetGameObject()->SetActive(false);
        long before = System().LastStats().targetPixelsDrawn;
        cam->Render();
        EXPECT_LT(System().LastStats().targetPixelsDrawn - before, 50 * 65 / 2) << step;
        auto incremental = pixels();
        EXPECT_TRUE(NearlySame(incremental, fullRender())) << step;
    }
}

}  // namespace rendertest

namespace rendertest {

// A masked run (a sheet seen outside its hole, paint tiles inside it) is put down from its
// kept layer, already masked: what changes above it draws none of its members again; a
// member that changed is composed again where it was and is, not every member after it.
TEST_F(DamageTest, AMaskedRunIsPutDownFromItsKeptLayerAndRecomposedOnlyWhereItsMembersChanged) {
    StripesBeneath();
    SpriteMask* hole = MakeMask(DiscTexture(45), {0, 0, 0});
    hole->SetCustomRangeActive(true);
    hole->SetBackRange("Picture", 0);
    hole->SetFrontRange("Template", 0);
    auto* sheet = MakeSprite(SolidTexture(130, 170, {245, 240, 230, 255}), {0, 0, 0}, "Template");
    sheet->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    std::vector<SpriteRenderer*> tiles;
    for (int i = 0; i < 9; ++i) {
        const int column = i % 3, row = i / 3;
        auto* t = MakeSprite(SolidTexture(20, 20, {255, 255, 255, 255}),
                             {-0.3f + 0.3f * float(column), -0.3f + 0.3f * float(row), 0}, "Picture", 1);
        t->SetColor(Color(0.2f, 0.5f, 0.9f, 1));
        t->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        tiles.push_back(t);
    }
    auto* glass = MakeSprite(SolidTexture(16, 16, {40, 200, 90, 255}), {-0.5f, 0.7f, 0}, "Template_RemoveAnim");
    glass->SetColor(Color(1, 1, 1, 0.5f));
    for (int k = 0; k < 3; ++k) runtime.Step(1.0 / 60);

    struct Case {
        const char* what;
        std::function<void()> change;
        int mostDrawn;  // items drawn in that frame and the next (the stripes and the glass count too)
    };
    const Case cases[] = {
        {"something above moved across the sheet and the hole",
         [&] {
             glass->GetTransform()->SetPosition({0.1f, 0.05f, 0});
         },
         6},
        {"the first tile recoloured", [&] { tiles[0]->SetColor(Color(0.9f, 0.3f, 0.1f, 1)); }, 2},
        {"a tile in the middle taken out", [&] { tiles[4]->GetGameObject()->SetActive(false); }, 2},
        {"the sheet tinted", [&] { sheet->SetColor(Color(0.9f, 0.9f, 1, 1)); }, 3},
        {"the hole moved (composed afresh)",
         [&] {
             hole->GetTransform()->SetPosition({0.05f, 0, 0});
         },
         1000},
        {"nothing", [] {}, 0},
    };
    for (const Case& c : cases) {
        c.change();
        const int drawn = StepAndCompare(c.what).itemsDrawn;
        runtime.Step(1.0 / 60);
        EXPECT_LE(drawn + System().LastStats().itemsDrawn, c.mostDrawn) << c.what;
    }
}

}  // namespace rendertest

namespace rendertest {

// A sheet with a hole that lands (moves for the last time), holds still for a frame and
// then fades frame after frame is not composed into a kept layer in the frame it holds
// still (nothing on screen changes there): the layer would be composed again as the fade
// starts and dropped as it goes on. The fade still looks as a full redraw does.
TEST_F(DamageTest, AMaskedRunThatHoldsForOneFrameAfterChangingMakesNoLayer) {
    StripesBeneath();
    SpriteMask* hole = MakeMask(DiscTexture(45), {0, 0, 0});
    hole->SetCustomRangeActive(true);
    hole->SetBackRange("Picture", 0);
    hole->SetFrontRange("Template", 0);
    auto* sheet = MakeSprite(SolidTexture(130, 170, {245, 240, 230, 255}), {0.02f, 0, 0}, "Template");
    sheet->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    for (int k = 0; k < 3; ++k) runtime.Step(1.0 / 60);

    sheet->GetTransform()->SetPosition({0, 0, 0});
    runtime.Step(1.0 / 60);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(System().LastStats().layerPixels, 0) << "held still: nothing to draw";
    for (float alpha : {0.9f, 0.8f}) {
        sheet->SetColor(Color(1, 1, 1, alpha));
        runtime.Step(1.0 / 60);
    }
    sheet->SetColor(Color(1, 1, 1, 0.7f));
    StepAndCompare("fading");
}

}  // namespace rendertest

namespace rendertest {

// A screen camera beneath one that clears the screen shows nothing: turning it on and off
// (the snapshot camera, on for one frame) leaves the screen as it was and draws nothing,
// while its after-render callbacks still run.
TEST_F(DamageTest, AScreenCameraBeneathAClearingOneCostsNoDrawing) {
    MakeSprite(SolidTexture(40, 40, {200, 40, 40, 255}), {0, 0, 0});
    auto* go = GameObject::Create("Beneath");
    go->GetTransform()->SetPosition({0, 0, -10});
    auto* beneath = go->AddComponent<Camera>();
    beneath->SetOrthographicSize(1.0f);
    beneath->backgroundColor = Color(0, 0, 1, 1);
    beneath->depth = -10;
    int callbacks = 0;
    beneath->AfterRender += [&](Camera&) { ++callbacks; };
    beneath->SetEnabled(false);
    runtime.Step(1.0 / 60);
    const auto shown = Snapshot();
    for (bool on : {true, false}) {
        beneath->SetEnabled(on);
        runtime.Step(1.0 / 60);
        EXPECT_FALSE(System().LastStats().fullRedraw) << on;
        EXPECT_EQ(System().LastStats().damagedPixels, 0) << on;
        EXPECT_EQ(Snapshot(), shown) << on;
    }
    EXPECT_EQ(callbacks, 1);
    // Without a clearing camera above it, it is drawn as before.
    cam->clearFlags = CameraClearFlags::Nothing;
    beneath->SetEnabled(true);
    runtime.Step(1.0 / 60);
    EXPECT_NE(Snapshot(), shown);
    EXPECT_EQ(callbacks, 2);
}

}  // namespace rendertest
