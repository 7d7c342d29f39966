// The painting scene as the player sees it, on a 1080 x 2340 screen: the easel with its
// canvas, the can spraying, and a peel under way. Checks a few pixels; with
// STENCIL_SCREENSHOT_DIR set it also writes the frames there as PNG for people to look at.
#include <cstdlib>
#include <fstream>

#include "PiecesFixture.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/background/BackgroundController.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/tutorial/TutorialController.h"
#include "tests/support/RequiredContent.h"

namespace pieces_test {
namespace {

using engine::render::Color32;

class LookTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        if (BakedAssets().empty()) SKIP_WITHOUT_CONTENT("needs the baked art (STENCIL_ASSETS or the build's assets)");
        Build(1080, 2340);
        engine->_gameData->CurrentTemplateColor = paint;
        pieces.Background->PrepareEasel([this] { pieces.SprayCan->ChangeColor(paint); });
        harness->StepSeconds(1.7);
    }
    Color32 PixelAt(engine::Vector2 world) {
        engine::Vector3 s = MainCamera().WorldToScreenPoint({world.x, world.y, 0});
        return engine::render::RenderSystem::Get().Framebuffer().GetPixel32(int(s.x), int(s.y));
    }
    void Shot(const char* name) {
        const char* dir = std::getenv("STENCIL_SCREENSHOT_DIR");
        if (!dir) return;
        auto png = engine::render::RenderSystem::Get().Framebuffer().EncodeToPNG();
        std::filesystem::create_directories(dir);
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // What the gameplay state does for each spraying frame, with plain blobs for paint.
    void SprayLikeTheGame() {
        auto blob = Game::Scene::LoadArt("Game/Art/PaintBlob");
        pieces.Player->OnInput.Add([this, blob] {
            engine::Vector3 w = pieces.Player->TouchToWorld();
            engine::Vector3 at{w.x, w.y + 3, 0};
            auto* go = engine::GameObject::Create("Blob");
            go->SetLayer(Game::Scene::GameplayLayers::SHEET);
            go->GetTransform()->SetPosition(at);
            go->GetTransform()->SetLocalScale({1.4f, 1.4f, 1});
            auto* r = go->AddComponent<engine::render::SpriteRenderer>();
            r->SetSprite(blob);
            r->SetColor(paint);
            r->SetSortingLayerName("PaintMask");
            blobs.push_back(go);
            pieces.Player->FollowSpraySmoke(at);
            pieces.Player->SetSprayPointCircleActive(true);
            pieces.Player->FollowSprayPointCircle({at.x, at.y});
        });
        pieces.Player->AllowInput = true;
    }
    engine::Color paint{0.93f, 0.33f, 0.42f, 1};
    std::vector<engine::GameObject*> blobs;
};

TEST_F(LookTest, EaselSprayAndPeel) {
    // The easel stands with its blank canvas; the can waits at its place in the paint colour.
    Color32 canvas = PixelAt(engine::Vector2(CanvasCenter()));
    EXPECT_GT(canvas.r, 240);
    EXPECT_GT(canvas.g, 240);
    Shot("easel.png");

    // The first-level hand over the canvas.
    pieces.Tutorial->SetFirstLevelTutorialActive(true, false);
    harness->StepSeconds(0.5);
    EXPECT_TRUE(pieces.Tutorial->_firstLevelTutorialGO->ActiveSelf());
    Shot("hand.png");
    pieces.Tutorial->SetFirstLevelTutorialActive(false, false);
    harness->StepSeconds(0.3);

    SprayLikeTheGame();
    engine::Vector2 from{CanvasMin().x + 2, CanvasMin().y + 3};
    Press(from);
    for (int i = 0; i < 50; ++i) {
        harness->Step();
        Move(from + engine::Vector2(0.13f * i, 0.08f * i));
    }
    EXPECT_GT(blobs.size(), 40u);
    Color32 painted = PixelAt(engine::Vector2(blobs[20]->GetTransform()->Position()));
    EXPECT_GT(painted.r, 200);
    EXPECT_LT(painted.g, 140);
    EXPECT_TRUE(pieces.SprayCan->_spray->GetGameObject()->ActiveSelf());
    Shot("spray.png");

    // A sheet drawn over the main view by a camera of its own (as the overlay sheet and
    // mini stencils are) never covers the can.
    engine::Vector2 canPoint(pieces.SprayCan->_objToRotate->TransformPoint({0, -2.5f, 0}));
    Color32 canBefore = PixelAt(canPoint);
    auto* overGo = engine::GameObject::Create("OverlayCamera", MainCamera().GetTransform());
    auto* over = overGo->AddComponent<engine::render::Camera>();
    over->SetOrthographicSize(MainCamera().OrthographicSize());
    over->cullingMask = 1u << Game::Scene::GameplayLayers::OVERLAY;
    over->clearFlags = engine::render::CameraClearFlags::Nothing;
    over->depth = MainCamera().depth + 1;
    auto* veil = engine::GameObject::Create("Veil");
    veil->SetLayer(Game::Scene::GameplayLayers::OVERLAY);
    veil->GetTransform()->SetPosition(CanvasCenter());
    veil->GetTransform()->SetLocalScale({30, 30, 1});
    auto* vr = veil->AddComponent<engine::render::SpriteRenderer>();
    vr->SetSprite(Game::Scene::LoadArt("Game/Art/PaintBlob"));
    vr->SetColor({1, 1, 1, 0.5f});
    harness->Step();
    EXPECT_EQ(PixelAt(canPoint), canBefore);
    engine::Object::Destroy(veil);
    engine::Object::Destroy(overGo);
    harness->Release();
    harness->Step();

    // The painted sheet is photographed, hidden, and peeled along a path.
    auto sheetArt = Game::Scene::LoadArt("Game/Art/CanvasSheet");
    auto* sheet = engine::GameObject::Create("Sheet");
    sheet->SetLayer(Game::Scene::GameplayLayers::SHEET);
    sheet->GetTransform()->SetPosition(CanvasCenter());
    auto* sr = sheet->AddComponent<engine::render::SpriteRenderer>();
    sr->SetSprite(sheetArt);
    sr->SetSortingLayerName("Template");
    sr->SetColor({0.75f, 0.85f, 0.95f, 1});
    harness->Step();
    pieces.Peel->StartRoutine(pieces.Peel->TakeCompletedTemplate({CanvasCenter().x, CanvasCenter().y}, 6.96f,
                                                                 pieces.Canvas->ObjectWidth_Pixel,
                                                                 pieces.Canvas->ObjectHeight_Pixel));
    sheet->SetActive(false);
    for (auto* b : blobs) b->SetActive(false);
    pieces.Peel->CurlEffectController->Anim(Game::Gameplay::Peel::UnstickType::Long, nullptr);
    harness->StepSeconds(1.0);
    // Near the far corner the sheet still lies flat; near the lifted corner the canvas shows.
    Color32 flat = PixelAt({CanvasMax().x - 1, CanvasMax().y - 1});
    EXPECT_LT(flat.r, 215) << "the photographed sheet";
    Shot("peel.png");

    // The last stencil waiting at its hem for the player, with the peel hint.
    harness->StepSeconds(3.0);
    ASSERT_TRUE(pieces.Peel->IsPeelingCompleted());
    sheet->SetActive(true);
    harness->Step();
    pieces.Peel->StartRoutine(pieces.Peel->TakeCompletedTemplate({CanvasCenter().x, CanvasCenter().y}, 6.96f,
                                                                 pieces.Canvas->ObjectWidth_Pixel,
                                                                 pieces.Canvas->ObjectHeight_Pixel));
    sheet->SetActive(false);
    pieces.Peel->CurlEffectController->ShowHem();
    pieces.Tutorial->SetPeelTutorialActive(true);
    harness->StepSeconds(0.6);
    EXPECT_TRUE(pieces.Peel->CurlEffectController->_curlEffectHandler->CanBeDragged);
    Shot("hem.png");
}

}  // namespace
}  // namespace pieces_test
