// Rect transforms under anchors and pivots, the canvas scaler's reference resolution,
// and image fills checked on the framebuffer's pixels.
#include "UiFixture.h"

#include "engine/render/TextDraw.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldCanvasRenderer.h"

using namespace uitest;

TEST_F(UiTest, RectFollowsAnchorsPivotAndParentSize) {
    Canvas* canvas = MakeCanvas();  // 200 x 400 canvas, centre at (100, 200)
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        render::Rect world;  // expected world rectangle (screen pixels)
    };
    // The size is the anchor span times the parent size plus sizeDelta, and the pivot point sits
    // at the anchor point plus the position. In the second case the pivot is at (200 - 5, 400 - 5)
    // and is the top-right corner, so the lower-left corner is (145, 345). In the third the span
    // is the whole canvas, so the size is 200 - 20 by 400 - 40, centred on (100, 200).
    for (Case c : {Case{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
                   Case{{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {145, 345, 50, 50}},
                   Case{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 180, 360}},
                   Case{{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}, {0, 290, 200, 100}},
                   Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {50, 150, 100, 100}}}) {
        RectTransform* rt = GetRect(CreateUIObject("r", canvas->GetTransform()));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.position);
        Frame();
        render::Rect w = rt->WorldRect();
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        EXPECT_NEAR(w.width, c.world.width, 1e-3);
        EXPECT_NEAR(w.height, c.world.height, 1e-3);
    }
    // A scaled, rotated element: corners turn with it.
    RectTransform* rt = GetRect(CreateUIObject("turned", canvas->GetTransform()));
    // Scaling makes the 40 x 20 rect 80 x 40 around the canvas centre (100, 200). A quarter turn
    // counter-clockwise takes the bottom-left offset (-40, -20) to (20, -40), which is (120, 160),
    // and the top-right offset (40, 20) to (-20, 40), which is (80, 240).
    rt->SetSizeDelta({40, 20});
    rt->SetLocalScale({2, 2, 1});
    rt->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 120, 1e-3);  // bottom-left went to the lower right
    EXPECT_NEAR(corners[0].y, 160, 1e-3);
    EXPECT_NEAR(corners[2].x, 80, 1e-3);
    EXPECT_NEAR(corners[2].y, 240, 1e-3);

    // A graphic put on a plain object brings its own rect and is drawn.
    Image* plain = GameObject::Create("plain", canvas->GetTransform())->AddComponent<Image>();
    // This has to be an assertion that stops the test, since the drawing check below makes sense
    // only if the image got its rect.
    ASSERT_NE(plain->GetComponent<RectTransform>(), nullptr);
    Frame();
    // The object was added last, so its graphic must be the last entry. The earlier objects in
    // this test carry no graphic.
    EXPECT_EQ(canvas->Entries().back().graphic, plain);
}

TEST_F(UiTest, ScalerMatchesWidthOrHeightByAspect) {
    struct Case {
        int w, h;
        float scale;
        Vector2 canvasSize;
    };
    Canvas* canvas = MakeCanvas();
    // The scaler runs on its default settings, so the expected numbers below also pin those
    // defaults.
    canvas->GetGameObject()->AddComponent<CanvasScaler>();
    // The expected scale is the smaller of width / 1080 and height / 1920, and the canvas size is
    // the screen size divided by it. For 720 x 1560 the ratios are 0.667 and 0.8125, so the scale
    // is 2/3 and the canvas 1080 x 2340. For 1440 x 1920 the height decides, so the scale stays 1
    // and the canvas grows wider.
    for (Case c :
         {Case{1080, 1920, 1, {1080, 1920}}, Case{1080, 2340, 1, {1080, 2340}}, Case{540, 960, 0.5f, {1080, 1920}},
          Case{1440, 1920, 1, {1440, 1920}}, Case{720, 1560, 2.0f / 3, {1080, 2340}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        Frame();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5);
        EXPECT_NEAR(GetRect(canvas->GetGameObject())->Size().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(GetRect(canvas->GetGameObject())->Size().y, c.canvasSize.y, 0.01f);
        // Canvas units times the scale must come back to screen pixels, so the world width equals
        // the real screen width whatever the scale.
        EXPECT_NEAR(GetRect(canvas->GetGameObject())->WorldRect().width, c.w, 0.01f);
    }
}

TEST_F(UiTest, HorizontalFillAtThreeTenthsColoursThreeTenthsOfTheWidth) {
    Screen::SetSize(200, 100);
    Canvas* canvas = MakeCanvas();
    struct Case {
        int origin;
        int firstRed, lastRed;
    };
    Image* bar = MakeImage(canvas, 0, 0, 200, 100, Color::Red());
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.3f);
    // Three tenths of 200 pixels is 60 columns: 0 to 59 when filling from origin 0, and 140 to 199
    // from origin 1.
    for (Case c : {Case{0, 0, 59}, Case{1, 140, 199}}) {
        SCOPED_TRACE(c.origin);
        bar->SetFillOrigin(c.origin);
        Frame();
        auto& fb = render::RenderSystem::Get().Framebuffer();
        int red = 0;
        // One row through the middle is enough, because a horizontal fill does not vary with y.
        for (int x = 0; x < 200; ++x) {
            bool isRed = fb.GetPixel32(x, 50).r > 200;
            red += isRed;
            if (x >= c.firstRed && x <= c.lastRed) {
                EXPECT_TRUE(isRed) << x;
            }
        }
        // Every column in the expected range was checked to be red, so a total of exactly 60 also
        // proves that no column outside it is.
        EXPECT_EQ(red, 60) << int(fb.GetPixel32(c.firstRed - 1, 50).r) << " " << int(fb.GetPixel32(c.firstRed, 50).r)
                           << " " << int(fb.GetPixel32(c.lastRed, 50).r) << " "
                           << int(fb.GetPixel32(c.lastRed + 1, 50).r);
    }
}

TEST_F(UiTest, RadialFillCoversItsShareOfTheSquare) {
    Screen::SetSize(100, 100);
    Canvas* canvas = MakeCanvas();
    Image* dial = MakeImage(canvas, 0, 0, 100, 100, Color::Red());
    dial->SetType(ImageType::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    for (float amount : {0.25f, 0.7f}) {
        SCOPED_TRACE(amount);
        dial->SetFillAmount(amount);
        Frame();
        auto& fb = render::RenderSystem::Get().Framebuffer();
        int red = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) red += fb.GetPixel32(x, y).r > 127;
        // The fraction counts red pixels out of 100 x 100. A sweep by angle does not divide a
        // square in exact proportion: 0.7 of a turn covers about 0.709 of it, which still falls
        // within the tolerance of 0.01.
        EXPECT_NEAR(red / 10000.0f, amount, 0.01f);
        // Clockwise from the bottom: the lower-left quarter fills first.
        EXPECT_GT(fb.GetPixel32(25, 25).r, 200);
        // The lower-right quarter is the last to fill, starting only past three quarters of a
        // turn. Both amounts tested are below that, so the pixel must hold no red.
        EXPECT_EQ(fb.GetPixel32(75, 25).r, amount > 0.75f ? 255 : 0);
    }
}

TEST_F(UiTest, UnchangedCanvasIsNotRebuilt) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas, 0, 0, 50, 50);
    Frame();
    // The count is taken after the first frame, which has to build the canvas anyway, so that only
    // later rebuilds are measured.
    int rebuilds = canvas->Rebuilds();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(canvas->Rebuilds(), rebuilds);
    // One changed property must cost exactly one rebuild: none would leave the old colour on
    // screen, and more would be wasted work.
    img->SetColor(Color::Green());
    Frame();
    EXPECT_EQ(canvas->Rebuilds(), rebuilds + 1);
}

TEST_F(UiTest, BestFitPicksTheLargestSizeThatFits) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = CreateUIObject("Label", canvas->GetTransform());
    GetRect(go)->SetSizeDelta({180, 100});
    Text* text = go->AddComponent<Text>();
    text->SetBestFit(true, 8, 60);
    struct Case {
        const char* text;
        bool shrinks;
    };
    // The short text fits even at the upper limit of 60 and must stay there, while the long one
    // has to come out below it.
    for (Case c : {Case{"OK", false}, Case{"A sentence far too long for a small label", true}}) {
        SCOPED_TRACE(c.text);
        text->SetText(c.text);
        int size = text->DrawnFontSize();
        EXPECT_EQ(size < 60, c.shrinks);
        // The drawn size is checked against a separate measurement wrapped at the label's width of
        // 180. The extra half unit allows for rounding.
        Vector2 fits = render::TextDraw::Measure(c.text, text->Style(float(size)), 180);
        EXPECT_LE(fits.x, 180.5f);
        EXPECT_LE(fits.y, 100.5f);
        // At 60 the search has reached its upper limit, so there is no larger size to rule out.
        // Below that, the next size must overflow in width or height, or the chosen size was not
        // the largest.
        if (size < 60) {  // one size up would not fit
            Vector2 next = render::TextDraw::Measure(c.text, text->Style(float(size + 1)), 180);
            EXPECT_TRUE(next.x > 180.5f || next.y > 100.5f);
        }
    }
}

TEST_F(UiTest, WorldSpaceCanvasDrawsThroughTheCamerasInWorldUnits) {
    Canvas* label = MakeCanvas(0, "Label");
    label->renderMode = RenderMode::WorldSpace;
    RectTransform* rt = GetRect(label->GetGameObject());
    // Sizes are world units here: a 2 x 1 canvas centred on (5, 3) has its lower-left corner at (5
    // - 1, 3 - 0.5) = (4, 2.5).
    rt->SetSizeDelta({2, 1});
    rt->GetTransform()->SetPosition({5, 3, 0});
    MakeImage(label, 0, 0, 1, 1, Color::Green());
    Frame();
    // The test never adds this component; it must be there once a frame has run with the canvas in
    // world space.
    auto* renderer = label->GetComponent<WorldCanvasRenderer>();
    ASSERT_NE(renderer, nullptr);
    render::DrawList out;
    renderer->Collect(out);
    ASSERT_EQ(out.Items().size(), 1u);
    // An item's transform maps the unit square onto the area it draws, so mapping that square
    // gives the image's rectangle in the world.
    render::Rect r = out.Items()[0].transform.MapRect({0, 0, 1, 1});
    EXPECT_NEAR(r.x, 4, 1e-4);  // the canvas's lower-left corner, in world units
    EXPECT_NEAR(r.y, 2.5f, 1e-4);
    EXPECT_NEAR(r.width, 1, 1e-4);
    // The point lies inside the image, which covers x 4 to 5 and y 2.5 to 3.5, so a miss is due to
    // the canvas mode and not to the position.
    EXPECT_EQ(UISystem::Get().Raycast({4.5f, 3}), nullptr);  // labels take no touches
}

TEST_F(UiTest, SlicedImageKeepsCornersAndStretchesCleanStrips) {
    Screen::SetSize(200, 100);
    Canvas* canvas = MakeCanvas();
    // 30 x 30: a 10-pixel red frame around a green centre.
    auto tex = render::Texture2D::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
            tex->SetPixel32(x, y, frame ? render::Color32{255, 0, 0, 255} : render::Color32{0, 255, 0, 255});
        }
    tex->Apply();
    Image* panel = MakeImage(canvas, 0, 0, 200, 100);
    panel->SetSprite(render::Sprite::Create(tex));
    panel->SetType(ImageType::Sliced);
    // The borders match the 10-pixel frame in the texture, so it must stay 10 pixels wide on the
    // 200 x 100 panel. Plain stretching would widen the left and right strips to about 67 pixels.
    panel->SetSliceBorder({10, 10, 10, 10});
    Frame();
    auto& fb = render::RenderSystem::Get().Framebuffer();
    int bad = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            bool frame = x < 10 || x >= 190 || y < 10 || y >= 90;
            render::Color32 p = fb.GetPixel32(x, y);
            // Away from the frame's inner edge every pixel is pure red or pure green. (The
            // outermost ring is the compositor's edge anti-aliasing, not the slicing.)
            bool nearEdge = (x >= 8 && x <= 11) || (x >= 188 && x <= 191) || (y >= 8 && y <= 11) ||
                            (y >= 88 && y <= 91);
            if (nearEdge || x == 0 || y == 0 || x == 199 || y == 99) continue;
            bool wrong = frame ? !(p.r == 255 && p.g == 0 && p.a == 255) : !(p.g == 255 && p.r == 0 && p.a == 255);
            // Mismatches are counted and checked once at the end, so a broken slice gives one
            // failure instead of thousands.
            bad += wrong;
        }
    EXPECT_EQ(bad, 0);
}

// A see-through sliced image (a button's drop shadow) has no darker pixel where two
// slices meet, at any size, position or canvas scale, drawn fresh or from the cache.
TEST_F(UiTest, SlicedSeeThroughImageHasNoSeamWhereSlicesMeet) {
    Screen::SetSize(400, 200);
    auto tex = render::Texture2D::Create(40, 40);
    // Black at alpha 96 over white gives about 255 x (1 - 96/255) = 159. Where two slices
    // overlapped, the pixel would fall to about 99, and a gap would show as 255, so either kind of
    // seam stands out clearly.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) tex->SetPixel32(x, y, render::Color32{0, 0, 0, 96});
    tex->Apply();
    auto sprite = render::Sprite::Create(tex);
    struct Case {
        float x, y, w, h, scale;
    };
    // Most cases use fractional positions, sizes or scales, which put the slice edges between
    // pixels, where an overlap or a gap would appear.
    const Case cases[] = {{10, 10, 200, 100, 1},
                          {10.4f, 20.3f, 157.7f, 61.2f, 1},
                          {3.5f, 7.5f, 300.5f, 90.5f, 1},
                          {12.3f, 8.9f, 120.1f, 80.7f, 0.6667f},
                          {5.2f, 4.1f, 101.9f, 50.3f, 1.37f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " scale " << c.scale);
        Canvas* canvas = MakeCanvas();
        MakeImage(canvas, 0, 0, 400, 200, Color::White());
        // This clear image serves only as a scaled parent. Its pivot is the lower-left corner at
        // the origin, so a point in it lands on the screen at its coordinates times the scale.
        Image* scaled = MakeImage(canvas, 0, 0, 400, 200, Color::Clear(), "Scaled");
        scaled->GetTransform()->SetLocalScale({c.scale, c.scale, 1});
        Image* shadow = MakeImage(scaled, c.x, c.y, c.w, c.h);
        shadow->SetSprite(sprite);
        shadow->SetType(ImageType::Sliced);
        shadow->SetSliceBorder({12, 12, 12, 12});
        for (int frame = 0; frame < 3; ++frame) {  // the compositor caches a copy it has seen before
            Frame();
            auto& fb = render::RenderSystem::Get().Framebuffer();
            // The scanned area is pulled in from the shadow's outer edge, whose partly covered
            // pixels are not seams. For x = 10.4 and w = 157.7 at scale 1, it runs from 11 + 1 =
            // 12 to 168 - 2 = 166.
            int x0 = int(std::ceil(c.x * c.scale)) + 1, x1 = int((c.x + c.w) * c.scale) - 2;
            int y0 = int(std::ceil(c.y * c.scale)) + 1, y1 = int((c.y + c.h) * c.scale) - 2;
            // The centre pixel is the reference, so the test does not depend on the exact blended
            // value. Other pixels may differ from it by up to 2 levels.
            const int expected = fb.GetPixel32(x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2).r;
            EXPECT_LT(expected, 200);  // the shadow is there
            int seams = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) seams += std::abs(fb.GetPixel32(x, y).r - expected) > 2;
            EXPECT_EQ(seams, 0) << "frame " << frame;
        }
        // The canvas is removed and a frame run before the next case, so that its white background
        // and shadow do not mix with the next picture.
        Object::Destroy(canvas->GetGameObject());
        Frame();
    }
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    Canvas* canvas = MakeCanvas();
    auto wide = render::Sprite::Create(render::Texture2D::Create(40, 20));
    struct Case {
        float w, h;
        render::Rect drawn;  // in canvas pixels
    };
    // The 40 x 20 sprite is scaled by the smaller of the two ratios and centred. In 100 x 100 that
    // is min(2.5, 5) = 2.5, giving 100 x 50 with 25 left below. In 100 x 20 it is min(2.5, 1) = 1,
    // giving 40 x 20 with 30 left at the side.
    for (Case c : {Case{100, 100, {0, 25, 100, 50}}, Case{100, 20, {30, 0, 40, 20}}}) {
        Image* img = MakeImage(canvas, 0, 0, c.w, c.h);
        img->SetSprite(wide);
        img->SetPreserveAspect(true);
        render::DrawList list;
        // Populate is called directly with an identity transform and a fresh list, so the result
        // holds this image alone and needs no frame.
        img->Populate(list, render::Affine2D::Identity(), 1);
        ASSERT_EQ(list.Items().size(), 1u);
        render::Rect r = list.Items()[0].transform.MapRect({0, 0, 1, 1});
        EXPECT_NEAR(r.x, c.drawn.x, 1e-4);
        EXPECT_NEAR(r.y, c.drawn.y, 1e-4);
        EXPECT_NEAR(r.width, c.drawn.width, 1e-4);
        EXPECT_NEAR(r.height, c.drawn.height, 1e-4);
        img->GetGameObject()->SetActive(false);
    }
}
