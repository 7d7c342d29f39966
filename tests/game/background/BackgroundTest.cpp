// The painting scene's layout and its moving parts: the canvas's pixel size, the canvas
// staying whole and centred on phone screens, easels sliding in and out, and the
// scrolling background strip.
#include <cmath>

#include "PiecesFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderTexture.h"
#include "game/gameplay/background/Background.h"
#include "game/gameplay/background/BackgroundController.h"

namespace pieces_test {
namespace {

using Game::Gameplay::Background::BackgroundCanvas;

TEST(BackgroundCanvasSetup, TruncatesEachCornerBeforeTheDifference) {
    // A camera mapping world x to 100 screen pixels per unit with world 0 at pixel 0.
    engine::app::Harness harness(600, 800);
    auto* camGo = engine::GameObject::Create("Camera");
    camGo->GetTransform()->SetPosition({3, 4, -10});
    auto* cam = camGo->AddComponent<engine::render::Camera>();
    cam->SetOrthographicSize(4);
    cam->SetTargetTexture(engine::render::RenderTexture::Create(600, 800));

    struct Case {
        float minX, maxX, minY, maxY;  // world units
        int width, height;
    } cases[] = {
        {0.107f, 5.902f, 0.153f, 7.999f, 580, 784},  // screen x 10.7 and 590.2
        {-0.005f, 0.095f, 1.0f, 1.0f, 9, 0},         // a corner left of the origin truncates towards zero
        {1.0f, 1.0f, 2.0f, 2.5f, 0, 50},
    };
    for (const Case& c : cases) {
        auto* go = engine::GameObject::Create("Canvas");
        go->GetTransform()->SetPosition({(c.minX + c.maxX) / 2, (c.minY + c.maxY) / 2, 0});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->size = {c.maxX - c.minX, c.maxY - c.minY};
        auto* canvas = go->AddComponent<BackgroundCanvas>();
        canvas->_collider.Reset(box);
        canvas->Setup(*cam);
        EXPECT_EQ(canvas->ObjectWidth_Pixel, c.width) << c.minX << ".." << c.maxX;
        EXPECT_EQ(canvas->ObjectHeight_Pixel, c.height) << c.minY << ".." << c.maxY;
    }
}

class LayoutTest : public PiecesTest {};

TEST_F(LayoutTest, CanvasStaysWholeAndCentredOnPhoneScreens) {
    struct Case {
        int w, h;
        float halfHeight;
    } cases[] = {
        {1080, 2340, 12.18f}, {1080, 1920, 12.18f}, {720, 1280, 12.18f},
        {1125, 2436, 12.18f}, {1080, 2640, 0},  // narrower than the canvas allows: the view widens instead
    };
    for (const Case& c : cases) {
        Build(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        if (c.halfHeight > 0)
            EXPECT_FLOAT_EQ(MainCamera().OrthographicSize(), c.halfHeight);
        else
            EXPECT_GT(MainCamera().OrthographicSize(), 12.18f);
        EXPECT_EQ(pieces.Camera->DeviceResolution, engine::Vector2(c.w, c.h));
        engine::Vector3 lo = MainCamera().WorldToScreenPoint(CanvasMin());
        engine::Vector3 hi = MainCamera().WorldToScreenPoint(CanvasMax());
        EXPECT_GE(lo.x, 0.0f);
        EXPECT_LE(hi.x, float(c.w));
        EXPECT_GE(lo.y, 0.0f);
        EXPECT_LE(hi.y, float(c.h));
        EXPECT_NEAR((lo.x + hi.x) / 2, c.w / 2.0f, 0.5f);
        // Measured on the screen at creation, as the peel photographs need it.
        EXPECT_EQ(pieces.Canvas->ObjectWidth_Pixel, int(hi.x) - int(lo.x));
        EXPECT_EQ(pieces.Canvas->ObjectHeight_Pixel, int(hi.y) - int(lo.y));
        // 50:65, like the measuring grid and the snapshot.
        EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), 50.0f / 65.0f, 0.002f);
        engine::render::Rect view = pieces.Camera->WorldRect();
        EXPECT_NEAR(view.height, 2 * MainCamera().OrthographicSize(), 1e-4f);
        EXPECT_NEAR(view.width, view.height * c.w / c.h, 1e-3f);
    }
}

// The background strip covers the whole view, from 3:4 to 9:21, at rest and all through
// a slide: no band of the camera's clear colour shows at the sides.
TEST_F(LayoutTest, BackgroundCoversTheViewAtEveryAspectThroughASlide) {
    struct Case {
        int w, h;
    } cases[] = {{600, 800}, {720, 1280}, {1080, 1920}, {1080, 2340}, {900, 2100}};
    for (const Case& c : cases) {
        Build(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto* strip = pieces.Background->GetBackground();
        const engine::render::Rect view = pieces.Camera->WorldRect();
        auto uncovered = [&] {
            // Sample the view's width on its top and bottom rows and its middle.
            int missing = 0;
            for (float fy : {0.01f, 0.5f, 0.99f})
                for (int i = 0; i <= 64; ++i) {
                    engine::Vector2 p{view.x + view.width * i / 64.0f, view.y + view.height * fy};
                    bool in = false;
                    for (auto* r : strip->GetGameObject()->GetComponentsInChildren<engine::render::SpriteRenderer>()) {
                        engine::render::Rect b = r->WorldBounds();
                        in |= p.x >= b.x && p.x <= b.XMax() && p.y >= b.y && p.y <= b.YMax();
                    }
                    missing += !in;
                }
            return missing;
        };
        EXPECT_EQ(uncovered(), 0) << "at rest";
        for (int slide = 0; slide < 4; ++slide) {
            strip->SlideBackground(1);
            for (int step = 0; step < 5; ++step) {
                harness->StepSeconds(0.22);
                EXPECT_EQ(uncovered(), 0) << "slide " << slide << " step " << step;
            }
        }
    }
}

class EaselTest : public PiecesTest {};

TEST_F(EaselTest, TwoLevelEntriesSendTheFirstEaselAwayAndStandTheSecond) {
    Build();
    auto* bg = pieces.Background;
    int arrived = 0;
    bg->PrepareEasel([&] { ++arrived; });
    engine::Ref<Game::Gameplay::Background::Easel> first(bg->GetEasel());
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->GetTransform()->Position().x, 16.0f);
    EXPECT_FLOAT_EQ(first->GetTransform()->Position().y, -1.5f);
    harness->StepSeconds(0.5);
    EXPECT_EQ(arrived, 0);
    harness->StepSeconds(0.55);
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(first->GetTransform()->Position().x, 0.0f, 1e-4f);
    // The picture point of the easel at rest is where pictures are spawned.
    EXPECT_NEAR(glm::distance(first->Canvas()->Position(), bg->PictureSpawnPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(bg->PictureSpawnPosition(), CanvasCenter()), 0.0f, 1e-4f);

    bg->PrepareEasel([&] { ++arrived; });
    engine::Ref<Game::Gameplay::Background::Easel> second(bg->GetEasel());
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(bg->PreviousEasel(), first.Get());
    harness->StepSeconds(0.9);
    EXPECT_TRUE(first);
    harness->StepSeconds(0.15);
    EXPECT_FALSE(first) << "destroyed when it arrives at x = -16";
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->GetTransform()->Position().x, 0.0f, 1e-4f);
    EXPECT_EQ(arrived, 2);

    // Leaving for home sends the live easel out without a replacement; the reference stays.
    bg->DestroyPreviousEasel();
    harness->StepSeconds(1.05);
    EXPECT_FALSE(second);
}

TEST_F(EaselTest, EachSlideMovesThePiecesLeftAndRecyclesTheHead) {
    Build();
    auto* strip = pieces.Background->GetBackground();
    ASSERT_EQ(strip->_backgroundParts.size(), 3u);
    engine::Transform* a = strip->_backgroundParts[0];
    engine::Transform* b = strip->_backgroundParts[1];
    engine::Transform* c = strip->_backgroundParts[2];
    const float firstX = strip->_firstPosition->Position().x;
    const float lastX = strip->_lastPosition->Position().x;
    const float ax = a->Position().x, bx = b->Position().x, cx = c->Position().x;

    strip->SlideBackground(1);
    EXPECT_EQ(strip->Queue().size(), 2u) << "the head travels outside the queue";
    harness->StepSeconds(1.05);
    EXPECT_NEAR(b->Position().x, bx - 11.25f, 1e-3f);
    EXPECT_NEAR(c->Position().x, cx - 11.25f, 1e-3f);
    EXPECT_NEAR(a->Position().x, firstX, 1e-3f) << "went to x " << lastX << " and jumped to the start";
    ASSERT_EQ(strip->Queue().size(), 3u);
    EXPECT_EQ(strip->Queue().back().Get(), a);
    EXPECT_EQ(strip->Queue().front().Get(), b);
    EXPECT_NE(ax, a->Position().x);

    // The next slide sends b, the new head.
    strip->SlideBackground(1);
    harness->StepSeconds(1.05);
    EXPECT_NEAR(b->Position().x, firstX, 1e-3f);
    EXPECT_NEAR(c->Position().x, cx - 22.5f, 1e-3f);
    EXPECT_NEAR(a->Position().x, firstX - 11.25f, 1e-3f);
}

TEST_F(EaselTest, ASlideDuringASlideRunsWithoutTheTravellingHead) {
    Build();
    auto* strip = pieces.Background->GetBackground();
    engine::Transform* a = strip->_backgroundParts[0];
    engine::Transform* b = strip->_backgroundParts[1];
    engine::Transform* c = strip->_backgroundParts[2];
    strip->SlideBackground(1);
    harness->StepSeconds(0.5);
    strip->SlideBackground(1);
    EXPECT_EQ(strip->Queue().size(), 1u);
    harness->StepSeconds(1.05);
    EXPECT_EQ(strip->Queue().size(), 3u) << "both heads rejoined when their moves ended";
    EXPECT_EQ(strip->Queue()[0].Get(), c);
    EXPECT_EQ(strip->Queue()[1].Get(), a);
    EXPECT_EQ(strip->Queue()[2].Get(), b);
}

}  // namespace
}  // namespace pieces_test
