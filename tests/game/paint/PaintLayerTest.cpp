// Grown blobs are kept in the paint layer: what the player and the measuring camera see
// must not change when a blob moves from drawing itself to the layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "PaintingFixture.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "game/gameplay/paint/PaintMask.h"
#include "game/gameplay/picture/PictureController.h"

namespace {

using namespace engine;
using namespace engine::render;
using Game::Gameplay::Paint::PaintMask;
using Game::Scene::Pictures::PictureData;
using Game::Scene::Pictures::PictureTemplates;
using painting_test::PaintingScene;
using State = PaintMask::PaintMaskState;

// A one-stage picture (a wide band) with its stencil pinned and measured.
Game::Gameplay::Picture::PictureController* PinnedBand(PaintingScene& s) {
    PictureData d;
    d.Name = "band";
    PictureData::Stage st;
    st.Paths.push_back({"M60 150 L440 150 L440 500 L60 500 Z", false});
    d.Stages.push_back(st);
    GameObject* go = Instantiate([d] { return PictureTemplates::BuildPicture(d); });
    auto* pc = go->GetComponent<Game::Gameplay::Picture::PictureController>();
    pc->InitializePicture();
    s.H().StepSeconds(3.0);
    EXPECT_TRUE(s.paint->FirstCaptureFinished());
    EXPECT_GT(s.paint->FirstPixelsCount(), 500);
    return pc;
}

void Spray(PaintingScene& s, int blobs, unsigned seed) {
    Random::InitState(seed);
    for (int i = 0; i < blobs; ++i) {
        const Vector2 p{Random::Range(-3.5f, 3.5f), Random::Range(-3.0f, 3.0f)};
        s.pooler->SpawnFromPool("PaintMask", {p.x, p.y, 0}, Quaternion(1, 0, 0, 0));
        if (i % 4 == 3) s.H().Step();
    }
    s.H().StepSeconds(0.4);
}

struct Seen {
    float share;
    std::vector<uint32_t> pixels;
};

Seen Look(PaintingScene& s) {
    s.paint->Capture(false);
    RenderSystem::Get().InvalidateAll();
    s.H().Step();
    const RenderTexture& fb = RenderSystem::Get().Framebuffer();
    return {s.paint->VisiblePercentPicture, std::vector<uint32_t>(fb.Data(), fb.Data() + fb.Width() * fb.Height())};
}

TEST(PaintLayer, BakedPaintLooksAndMeasuresLikeLiveBlobs) {
    Seen baked, live;
    {
        PaintingScene s(300, 650, 80);
        PinnedBand(s);
        Spray(s, 60, 7);
        EXPECT_EQ(s.layer->BakedCount(), 60);
        for (auto& r : s.pooler->PoolDictionary.at("PaintMask"))
            if (r->ActiveSelf()) {
                EXPECT_TRUE(r->GetComponent<PaintMask>()->Baked());
            }
        baked = Look(s);
    }
    {
        PaintingScene s(300, 650, 80);
        Object::Destroy(s.layer->GetGameObject());  // no layer: every blob keeps drawing itself
        s.H().Step();
        PinnedBand(s);
        Spray(s, 60, 7);
        live = Look(s);
    }
    EXPECT_GT(baked.share, 0.05f);
    EXPECT_LT(baked.share, 0.95f);
    EXPECT_NEAR(baked.share, live.share, 0.002f);
    ASSERT_EQ(baked.pixels.size(), live.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < baked.pixels.size(); ++i) {
        const uint32_t a = baked.pixels[i], b = live.pixels[i];
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 24) {
                ++differing;
                break;
            }
    }
    EXPECT_LT(differing, int(baked.pixels.size() / 200)) << "of " << baked.pixels.size();
}

// A tile whose corner is off the screen's pixel grid is resampled in one pass every time
// a bake changes it; on the grid it is a plain copy of its texels.
TEST(PaintLayer, TilesLieOnTheScreensPixelGrid) {
    PaintingScene s(300, 650, 40);
    PinnedBand(s);
    Spray(s, 20, 3);
    const Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    int tiles = 0;
    for (auto* r : s.layer->GetComponentsInChildren<SpriteRenderer>()) {
        if (r->GetGameObject()->name != "PaintTile") continue;
        const Vector3 corner = camera->WorldToScreenPoint(r->GetTransform()->Position());
        EXPECT_NEAR(corner.x, std::round(corner.x), 1e-3f);
        EXPECT_NEAR(corner.y, std::round(corner.y), 1e-3f);
        ++tiles;
    }
    EXPECT_GT(tiles, 0);
}

TEST(PaintLayer, FollowsThePatternSwitchAndClearsWithThePool) {
    PaintingScene s(300, 650, 40);
    PinnedBand(s);
    Spray(s, 20, 3);
    ASSERT_GT(s.layer->UsedTileCount(), 0);
    const int coverage = s.layer->CoverageAt({0, 0});
    s.pooler->ChangePaintMasksState(State::ExtraColor);
    EXPECT_EQ(s.layer->State(), State::ExtraColor);
    s.H().StepSeconds(0.35);
    // The paint is transparent now and its shape reveals the pattern instead.
    int tilesWithMask = 0;
    for (auto* m : s.layer->GetComponentsInChildren<SpriteMask>()) tilesWithMask += m->IsActiveAndEnabled();
    EXPECT_EQ(tilesWithMask, s.layer->UsedTileCount() + 1);  // and the measuring copy's
    for (auto* r : s.layer->GetComponentsInChildren<SpriteRenderer>()) EXPECT_NEAR(r->GetColor().a, 0.0f, 1e-3f);
    // Blobs sprayed in this mode still end up in the layer.
    s.Links().StageUseExtraColor = true;
    const int before = s.layer->BakedCount();
    Spray(s, 4, 5);
    EXPECT_EQ(s.layer->BakedCount(), before + 4);

    s.Links().StageUseExtraColor = false;
    s.pooler->ChangePaintMasksState(State::Default);
    s.H().StepSeconds(0.35);
    for (auto* r : s.layer->GetComponentsInChildren<SpriteRenderer>()) EXPECT_NEAR(r->GetColor().a, 1.0f, 1e-3f);
    tilesWithMask = 0;
    for (auto* m : s.layer->GetComponentsInChildren<SpriteMask>(true)) tilesWithMask += m->IsActiveAndEnabled();
    EXPECT_EQ(tilesWithMask, 0);
    EXPECT_EQ(s.layer->CoverageAt({0, 0}) >= coverage, true);

    s.pooler->DisablePool("PaintMask");
    s.H().Step();
    EXPECT_EQ(s.layer->UsedTileCount(), 0);
    EXPECT_EQ(s.layer->CoverageAt({0, 0}), 0);
    // A new blob draws itself while it grows, then joins the layer.
    auto* blob = s.pooler->SpawnFromPool("PaintMask", {0, 0, 0}, Quaternion(1, 0, 0, 0))->GetComponent<PaintMask>();
    s.H().Step();
    EXPECT_FALSE(blob->Baked());
    EXPECT_TRUE(blob->_renderer->IsActiveAndEnabled());
    s.H().StepSeconds(0.35);
    EXPECT_TRUE(blob->Baked());
    EXPECT_FALSE(blob->_renderer->IsActiveAndEnabled());
    EXPECT_GT(s.layer->CoverageAt({0, 0}), 200);
}

}  // namespace
