#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Input.h"

namespace rendertest {

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 BLUE{0, 0, 255, 255};
constexpr Color32 BLACK{0, 0, 0, 255};

TEST_F(RenderTest, DrawOrderIsSortingLayerThenOrderThenDistanceThenEnablingOrder) {
    struct Side {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        Side red, blue;  // red is enabled first
        Color32 top;
    };
    const Case cases[] = {
        {{"Template", 0, 0}, {"Picture", 50, 0}, RED},  // layer beats order
        {{"Picture", 1, 0}, {"Picture", 0, 0}, RED},    // order
        {{"Picture", 0, 5}, {"Picture", 1, 0}, BLUE},   // order beats distance
        {{"Picture", 0, 0}, {"Picture", 0, 5}, RED},    // farther (blue) is drawn first
        {{"Picture", 0, 1}, {"Picture", 0, 0}, BLUE},   // nearer on top
        {{"Picture", 0, 0}, {"Picture", 0, 0}, BLUE},   // tie: later enabled on top
        {{"Default", 0, 0}, {"Template_RemoveAnim", -9, 0}, BLUE},
    };
    Camera* cam = MakeCamera(50, 50);
    for (const Case& c : cases) {
        auto* red = MakeSprite(SolidTexture(50, 50, RED), {0, 0, c.red.z}, c.red.layer, c.red.order);
        auto* blue = MakeSprite(SolidTexture(50, 50, BLUE), {0, 0, c.blue.z}, c.blue.layer, c.blue.order);
        EXPECT_EQ(PixelAfterRender(cam, 25, 25), c.top)
            << c.red.layer << c.red.order << " vs " << c.blue.layer << c.blue.order;
        runtime.DestroyImmediate(red->GetGameObject());
        runtime.DestroyImmediate(blue->GetGameObject());
    }
}

TEST_F(RenderTest, CullingMaskSelectsRenderLayers) {
    Camera* cam = MakeCamera(50, 50, 1u << 8);
    auto* sr = MakeSprite(SolidTexture(50, 50, RED), {0, 0, 0}, "Default", 0, 9);
    EXPECT_EQ(PixelAfterRender(cam, 25, 25), BLACK);
    sr->GetGameObject()->SetLayer(8);
    EXPECT_EQ(PixelAfterRender(cam, 25, 25), RED);
    sr->SetEnabled(false);
    EXPECT_EQ(PixelAfterRender(cam, 25, 25), BLACK);
    sr->SetEnabled(true);
    sr->GetGameObject()->SetActive(false);
    EXPECT_EQ(PixelAfterRender(cam, 25, 25), BLACK);
}

TEST_F(RenderTest, WorldScreenAndViewportConversions) {
    Camera* cam = MakeCamera(200, 400);  // half-height 2 units, width 2 units
    cam->GetTransform()->SetPosition({3, -2, -10});
    struct Case {
        Vector3 world, screen;
    };
    const Case cases[] = {
        {{3, -2, 0}, {100, 200, 10}},  // centre
        {{2, -4, 0}, {0, 0, 10}},      // lower-left corner
        {{4, 0, 0}, {200, 400, 10}},   // upper-right corner
        {{2, 0, 5}, {0, 400, 15}},
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
        Vector3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
    }
    Vector3 v = cam->WorldToViewportPoint({3, -2, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 0.5f, 1e-5);
    Vector3 corner = cam->ViewportToWorldPoint({1, 1, 0});
    EXPECT_NEAR(corner.x, 4, 1e-4);
    EXPECT_NEAR(corner.y, 0, 1e-4);

    // Without a target the screen's size decides the aspect.
    cam->SetTargetTexture(nullptr);
    Screen::SetSize(100, 400);
    EXPECT_NEAR(cam->WorldToScreenPoint({2.5f, -2, 0}).x, 0, 1e-3);
    EXPECT_FLOAT_EQ(cam->Aspect(), 0.25f);
}

// The coverage measurement's set-up: a 50 x 65 view of the canvas; a pure green shape and
// some red paint over it.
TEST_F(RenderTest, MeasuringRenderCountsTheGreenPixelsOfAKnownShape) {
    auto* go = GameObject::Create("MeasureCamera");
    go->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(6.5f);  // 5 pixels per unit
    cam->backgroundColor = Color::Black();
    cam->cullingMask = (1u << 8) | (1u << 9);
    // 2 x 3 units (10 x 15 pixels) whose corners lie on pixel edges.
    auto* shape = MakeSprite(SolidTexture(200, 300, {0, 255, 0, 255}), {0.2f, 0.2f, 0}, "Picture", 0, 8);
    // A red blob of 1 x 1 unit (5 x 5 pixels) inside the shape.
    auto* blob = MakeSprite(SolidTexture(100, 100, {255, 0, 0, 255}), {0.2f, 0.2f, 0}, "PaintMask", 0, 9);
    // Something the measuring camera must not see.
    MakeSprite(SolidTexture(1000, 1000, {0, 0, 255, 255}), {0, 0, 0}, "Template", 0, 10);

    auto countGreen = [&] {
        auto rt = RenderTexture::GetTemporary(50, 65, 16);
        cam->SetTargetTexture(rt);
        int count = -1;
        cam->AfterRender.Reset([&](Camera& c) {
            auto image = Texture2D::Create(50, 65, TextureFormat::RGB8);
            image->ReadPixels({0, 0, 50, 65}, 0, 0);
            count = 0;
            for (int x = 0; x < 50; ++x)
                for (int y = 0; y < 65; ++y) {
                    Color32 p = image->GetPixel32(x, y);
                    if (p.r <= 2 && p.b <= 2 && p.g >= 253) ++count;
                }
            c.SetTargetTexture(nullptr);
            RenderTexture::ReleaseTemporary(rt);
        });
        cam->Render();
        return count;
    };
    EXPECT_EQ(countGreen(), 150 - 25);
    blob->GetGameObject()->SetActive(false);
    EXPECT_EQ(countGreen(), 150);
    // Rotated by 90 degrees the shape still covers 150 whole pixels.
    shape->GetTransform()->SetEulerAngles({0, 0, 90});
    shape->GetTransform()->SetPosition({0.3f, 0.3f, 0});
    EXPECT_EQ(countGreen(), 150);
}

TEST_F(RenderTest, FramebufferCamerasByDepthThenOverlaysThenAfterRender) {
    Screen::SetSize(40, 40);
    Camera* back = MakeCamera(40, 40);
    back->SetTargetTexture(nullptr);
    back->depth = 5;
    Camera* front = MakeCamera(40, 40, 1u << 3);
    front->SetTargetTexture(nullptr);
    front->depth = 1;  // drawn first, then covered by `back`'s clear...
    front->clearFlags = CameraClearFlags::Depth;
    MakeSprite(SolidTexture(40, 40, RED), {0, 0, 0});
    MakeSprite(SolidTexture(20, 20, BLUE), {0, 0, 0}, "Default", 0, 3);
    runtime.Step(1.0 / 60);
    auto& fb = System().Framebuffer();
    // `back` (depth 5) clears and draws everything last: blue centre over red.
    EXPECT_EQ(fb.GetPixel32(20, 20), BLUE);
    EXPECT_EQ(fb.GetPixel32(2, 2), RED);
    back->depth = -1;  // now `front` draws last, without clearing: only its blue square
    back->cullingMask = ~(1u << 3);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(fb.GetPixel32(20, 20), BLUE);
    EXPECT_EQ(fb.GetPixel32(2, 2), RED);

    auto overlay = System().CreateOverlay(0);
    overlay->List().AddRect({0, 0, 10, 10}, Color::Green());
    auto above = System().CreateOverlay(1);
    above->List().AddRect({5, 5, 10, 10}, Color(1, 1, 1, 1));
    std::vector<Color32> seen;
    back->AfterRender.Add([&](Camera&) { seen.push_back(RenderTexture::Active()->GetPixel32(2, 2)); });
    runtime.Step(1.0 / 60);
    EXPECT_EQ(fb.GetPixel32(2, 2), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(fb.GetPixel32(7, 7), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(fb.GetPixel32(20, 20), BLUE);
    // After-render callbacks run with the frame complete and the screen active.
    EXPECT_EQ(seen, std::vector<Color32>{(Color32{0, 255, 0, 255})});
}

TEST_F(RenderTest, ClearColourAlphaCountsInTargetsButNotOnTheScreen) {
    Screen::SetSize(10, 10);
    Camera* screenCam = MakeCamera(10, 10, 0, Color(0, 0, 1, 0));
    screenCam->SetTargetTexture(nullptr);
    Camera* targetCam = MakeCamera(10, 10, 0, Color(0, 0, 1, 0));
    runtime.Step(1.0 / 60);
    EXPECT_EQ(System().Framebuffer().GetPixel32(5, 5), BLUE);
    EXPECT_EQ(targetCam->TargetTexture()->GetPixel32(5, 5), (Color32{0, 0, 0, 0}));
}

TEST(RenderTextureTest, TemporariesAreReusedOnlyAfterRelease) {
    auto a = RenderTexture::GetTemporary(50, 65, 16);
    auto b = RenderTexture::GetTemporary(50, 65, 16);
    EXPECT_NE(a, b);
    a->Clear({1, 2, 3, 255});
    RenderTexture::ReleaseTemporary(a);
    auto c = RenderTexture::GetTemporary(50, 65, 16);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));  // handed out cleared
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
}

}  // namespace rendertest
