// Coverage measurement through the real measuring camera: a logic shape and paint laid
// exactly on the 50 x 65 grid, so each case controls which grid pixels stay green.
#include <gtest/gtest.h>

#include <functional>

#include "PaintingFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/paint/PaintMask.h"
#include "game/gameplay/picture/PictureController.h"

namespace {

using namespace engine;
using namespace engine::render;
using Game::Scene::Pictures::PictureTemplates;
using painting_test::PaintingScene;

constexpr int GRID_W = 50;

// A renderer whose texels fall one-to-one on measuring pixels, from the grid's corner.
SpriteRenderer* GridSprite(int layer, const char* sorting, int rows, const std::function<Color32(int, int)>& texel,
                           Color tint = Color::White()) {
    auto tex = Texture2D::Create(GRID_W, rows);
    tex->filterMode = FilterMode::Point;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < GRID_W; ++x) tex->SetPixel32(x, y, texel(x, y));
    tex->Apply();
    const float ppu = 65.0f / PictureTemplates::CANVAS_HEIGHT;
    auto* go = GameObject::Create("GridSprite");
    go->SetLayer(layer);
    go->GetTransform()->SetPosition({-PictureTemplates::CANVAS_WIDTH / 2, -PictureTemplates::CANVAS_HEIGHT / 2, 0});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(tex, Vector2{0, 0}, ppu));
    r->SetSortingLayerName(sorting);
    r->SetColor(tint);
    return r;
}

// 1,000 green grid pixels: the lowest 20 rows.
SpriteRenderer* LogicShape() {
    return GridSprite(
        8, "Default", 20,
        [](int, int) {
            return Color32{255, 255, 255, 255};
        },
        Color::Green());
}

// Opaque paint of `color` over the first `painted` of the 1,000 pixels (row by row).
SpriteRenderer* PaintOver(int painted, Color32 color) {
    return GridSprite(9, "PaintMask", 20, [=](int x, int y) {
        return y * GRID_W + x < painted ? color : Color32{0, 0, 0, 0};
    });
}

float Measure(PaintingScene& s, bool first) {
    s.paint->Capture(first);
    s.H().Step();
    EXPECT_TRUE(s.paint->FirstCaptureFinished());
    return s.paint->VisiblePercentPicture;
}

TEST(Coverage, ShareAtTheStageEndThreshold) {
    struct Case {
        int stillGreen;
        float share;
        bool mayEnd;
    };
    for (Case c : {Case{49, 0.049f, true}, Case{50, 0.05f, true}, Case{51, 0.051f, false}}) {
        PaintingScene s;
        LogicShape();
        s.paint->Setup();
        EXPECT_FLOAT_EQ(Measure(s, true), 1.0f);
        EXPECT_EQ(s.paint->FirstPixelsCount(), 1000);
        PaintOver(1000 - c.stillGreen, {230, 40, 60, 255});
        const float share = Measure(s, false);
        EXPECT_EQ(share, c.share) << c.stillGreen;
        EXPECT_EQ(share <= 0.05f, c.mayEnd) << c.stillGreen;
    }
}

TEST(Coverage, ColourTolerance) {
    struct Case {
        Color32 paint;
        bool countsAsUnpainted;
    };
    for (Case c : {Case{{2, 253, 2, 255}, true}, Case{{3, 255, 0, 255}, false}, Case{{0, 252, 0, 255}, false},
                   Case{{0, 255, 2, 255}, true}}) {
        PaintingScene s;
        LogicShape();
        s.paint->Setup();
        Measure(s, true);
        PaintOver(500, c.paint);
        EXPECT_FLOAT_EQ(Measure(s, false), c.countsAsUnpainted ? 1.0f : 0.5f)
            << int(c.paint.r) << "," << int(c.paint.g) << "," << int(c.paint.b);
    }
}

TEST(Coverage, ShareNeverRisesWithinAStageAndRepeatsWithoutNewPaint) {
    PaintingScene s;
    LogicShape();
    s.paint->Setup();
    Measure(s, true);
    SpriteRenderer* paint = PaintOver(600, {20, 90, 200, 255});
    EXPECT_FLOAT_EQ(Measure(s, false), 0.4f);
    EXPECT_FLOAT_EQ(Measure(s, false), 0.4f);
    // The paint vanishes (pool switched off): the pixels dropped stay dropped.
    paint->GetGameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(Measure(s, false), 0.4f);
    // A new stage measures afresh.
    s.paint->Setup();
    EXPECT_FLOAT_EQ(s.paint->VisiblePercentPicture, 1.0f);
    EXPECT_FLOAT_EQ(Measure(s, true), 1.0f);
}

TEST(Coverage, ShareIsOneUntilTheFirstReadBack) {
    PaintingScene s;
    LogicShape();
    PaintOver(1000, {200, 0, 0, 255});
    s.paint->Setup();
    s.paint->Capture(true);
    EXPECT_FALSE(s.paint->FirstCaptureFinished());
    EXPECT_FLOAT_EQ(s.paint->VisiblePercentPicture, 1.0f);
    s.H().Step();
    // Everything was painted before the first measurement: nothing to count.
    EXPECT_EQ(s.paint->FirstPixelsCount(), 0);
    EXPECT_FLOAT_EQ(s.paint->VisiblePercentPicture, 0.0f);
}

TEST(Coverage, ZeroDenominatorGivesZeroShare) {
    PaintingScene s;  // no logic shape at all
    s.paint->Setup();
    EXPECT_FLOAT_EQ(Measure(s, true), 0.0f);
    EXPECT_FLOAT_EQ(Measure(s, false), 0.0f);
}

TEST(Coverage, StageColourInsideToleranceCanNeverBePainted) {
    PaintingScene s;
    LogicShape();
    s.paint->Setup();
    Measure(s, true);
    PaintOver(1000, Color32::From(Color(0.005f, 0.996f, 0.0f, 1)));
    EXPECT_FLOAT_EQ(Measure(s, false), 1.0f);
}

TEST(Coverage, SecondRequestBeforeTheReadBackGivesOneReadBackAndNoLeak) {
    PaintingScene s;
    LogicShape();
    s.paint->Setup();
    Measure(s, true);
    PaintOver(250, {0, 0, 0, 255});
    const int pooled = RenderTexture::PooledCount();
    for (int i = 0; i < 5; ++i) {
        s.paint->Capture(false);
        s.paint->Capture(false);
        s.H().Step();
        EXPECT_FALSE(s.paint->CapturePending());
    }
    EXPECT_FLOAT_EQ(s.paint->VisiblePercentPicture, 0.75f);
    EXPECT_LE(RenderTexture::PooledCount(), pooled + 1);
    // The camera only draws while a measurement waits; it never draws onto the screen.
    EXPECT_FALSE(s.measuringCamera->Enabled());
    EXPECT_FALSE(s.measuringCamera->TargetTexture());
}

TEST(Coverage, MatrixIsOrderedByColumnThenUpwards) {
    PaintingScene s;
    Game::Gameplay::Paint::PaintSystemEngine& p = *s.paint;
    Texture2D img(4, 3, TextureFormat::RGB8);
    img.Fill({0, 0, 0, 255});
    for (auto [x, y] : {std::pair{2, 1}, {0, 2}, {2, 0}, {0, 0}}) img.SetPixel32(x, y, {0, 255, 0, 255});
    auto m = p.GetMatrixPoints(img);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], Vector2Int(0, 0));
    EXPECT_EQ(m[1], Vector2Int(0, 2));
    EXPECT_EQ(m[2], Vector2Int(2, 0));
    EXPECT_EQ(m[3], Vector2Int(2, 1));
    img.SetPixel32(0, 2, {255, 0, 0, 255});
    EXPECT_EQ(p.GetRemainingPixelsCountInTexture(m, img), 3);
    img.SetPixel32(0, 2, {0, 255, 0, 255});  // green again: never re-counted
    EXPECT_EQ(p.GetRemainingPixelsCountInTexture(m, img), 3);
}

}  // namespace

namespace {

using Game::Scene::Pictures::PictureData;

PictureData Rects(std::initializer_list<const char*> paths) {
    PictureData d;
    d.Name = "rects";
    for (const char* p : paths) {
        PictureData::Stage st;
        st.Paths.push_back({p, false});
        st.Color = Color(0.2f, 0.3f, 0.9f, 1);
        d.Stages.push_back(st);
    }
    return d;
}

constexpr const char* BIG = "M40 40 L460 40 L460 610 L40 610 Z";
constexpr const char* SMALL = "M150 200 L350 200 L350 450 L150 450 Z";

// The denominator of the last stage, measured when its stencil lands.
int LastStageDenominator(const PictureData& d) {
    PaintingScene s;
    GameObject* go = Instantiate([d] { return PictureTemplates::BuildPicture(d); });
    auto* pc = go->GetComponent<Game::Gameplay::Picture::PictureController>();
    pc->InitializePicture();
    s.H().StepSeconds(3.0);
    while (pc->CanGoNextTemplate()) {
        // Paint the stage, then end it as the gameplay state does: the finished stage
        // shows in its colour under the next stencil.
        for (int i = 0; i < 40; ++i) {
            const int column = i % 8, row = i / 8;  // five rows of eight
            s.pooler->SpawnFromPool("PaintMask", {float(column) - 3.5f, float(row) * 1.4f - 3.0f, 0},
                                    Quaternion(1, 0, 0, 0));
        }
        s.H().StepSeconds(0.4);
        pc->EnableFinishedTemplate();
        pc->FadePictureVisual();
        s.H().StepSeconds(0.3);
        s.pooler->DisablePool("PaintMask");
        pc->CurrentPictureTemplate->SetActive(false);
        pc->GoNextTemplate();
        s.paint->Setup();
        s.H().StepSeconds(1.2);
    }
    EXPECT_TRUE(s.paint->FirstCaptureFinished());
    return s.paint->FirstPixelsCount();
}

TEST(Coverage, MeasuringCameraSeesOnlyTheLogicShapeAndPaint) {
    // The revealed stage below, the stencil sheets and the mini stencils cover nothing.
    const int alone = LastStageDenominator(Rects({SMALL}));
    EXPECT_GT(alone, 200);
    EXPECT_EQ(LastStageDenominator(Rects({BIG, SMALL})), alone);
}

}  // namespace
