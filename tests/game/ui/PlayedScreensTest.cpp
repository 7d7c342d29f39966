// The screens as a player meets them in the real scene with the baked content, at the
// phone sizes the game is laid out for: nothing a finger needs is covered, and the
// success screen's share button runs the share flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/platform/ShareSheet.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/ProgressBar.h"
#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/rewards/strip/NewColorSkin.h"
#include "game/scene/gameplay/GameplayLayout.h"
#include "game/scene/screens/ScreensBuilder.h"
#include "game/ui/screens/GameplayViewController.h"
#include "game/ui/screens/SuccessViewController.h"
#include "game/ui/screens/UIController.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace {

using engine::render::Rect;
using scene_test::fs::path;

// Screen pixels, y up, as the overlay canvases lay out.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}
bool Covers(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.XMax() >= inner.XMax() && outer.YMax() >= inner.YMax();
}
engine::render::Color32 Pixel(engine::Vector2 screen) {
    return engine::render::RenderSystem::Get().Framebuffer().GetPixel32(int(screen.x), int(screen.y));
}
int Brightness(engine::render::Color32 c) { return c.r + c.g + c.b; }
int Distance(engine::render::Color32 a, engine::render::Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
std::string Str(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height)) + ")";
}

class PlayedScreensTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        const path assets = scene_test::BakedAssets();
        if (assets.empty()) SKIP_WITHOUT_CONTENT("no baked content (run the baker into the build's assets folder)");
        folders.Open("played-screens-test", false, assets);
        ShareSheet::Clear();
        ShareSheet::SetOpener([](const scene_test::fs::path&) { return true; });
    }
    void TearDown() override {
        if (folders.Root.empty()) return;
        CloseScene();
        ShareSheet::SetOpener(nullptr);
        ShareSheet::Clear();
        folders.Close();
    }

    Game::UI::UIController* UI() { return Game::Core::GameEngine::UIController(); }
    // For people to look at: the frame as a PNG under STENCIL_SCREENSHOT_DIR, when set.
    static void Shot(const std::string& name) {
        const char* dir = std::getenv("STENCIL_SCREENSHOT_DIR");
        if (!dir) return;
        auto png = engine::render::RenderSystem::Get().Framebuffer().EncodeToPNG();
        std::ofstream(path(dir) / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    engine::Transform* Control(BUI::UIMasterCanvas* master, const std::string& p) {
        engine::Transform* t = master->GetTransform()->Find(p);
        EXPECT_NE(t, nullptr) << p;
        return t;
    }
    static Rect RectOf(engine::Transform* t) { return engine::ui::GetRect(t->GetGameObject())->WorldRect(); }
    // A world box in screen pixels through the game camera.
    static Rect ScreenOf(const Rect& world) {
        auto* cam = Game::Core::GameEngine::GameCamera2D()->CameraComponent();
        engine::Vector3 a = cam->WorldToScreenPoint({world.x, world.y, 0});
        engine::Vector3 b = cam->WorldToScreenPoint({world.XMax(), world.YMax(), 0});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    static Rect CanvasOnScreen() {
        auto* canvas = Game::Gameplay::Background::BackgroundCanvas::Main();
        engine::Vector3 lo = canvas->CanvasMinPosition(), hi = canvas->CanvasMaxPosition();
        return ScreenOf({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
    Game::UI::SuccessViewController* SuccessView() {
        for (auto* v :
             UI()->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::SuccessViewController>(true))
            return v;
        return nullptr;
    }
    // The success screen of level `index`, as the gameplay state hands over.
    void FinishLevel(int index) {
        auto* data = Game::Core::GameEngine::GameData();
        data->CurrentLevel = Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(index);
        ASSERT_TRUE(data->CurrentLevel);
        States()->SwitchState("SuccessState");
    }
};

TEST_F(PlayedScreensTest, NothingAFingerNeedsIsCoveredAtPhoneSizes) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1080, 2340}, Size{1080, 1920}, Size{720, 1280}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        if (size.w != 1080 || size.h != 2340) {  // a first install again: level 0 starts at once
            folders.Close();
            folders.Open("played-screens-test", false, scene_test::BakedAssets());
        }
        LaunchScene(size.w, size.h);
        // The waits pass undrawn but for their last frame: what is judged is the layout
        // and the pixels of that frame, and a frame at these sizes costs the most to draw.
        using Frames = engine::app::Harness::Frames;
        auto* player = Game::Core::GameEngine::PlayerController();
        ASSERT_TRUE(harness->StepUntil([player] { return player->AllowInput; }, 10.0, Frames::Undrawn))
            << "stencil never pinned";
        harness->Step();
        const Rect screen{0, 0, float(size.w), float(size.h)};
        // The advert banner's box, laid out whether or not a banner is up.
        engine::GameObject* advertRoot = engine::GameObject::Find("AdvertScreens");
        ASSERT_NE(advertRoot, nullptr);
        const float bannerTop = RectOf(advertRoot->GetTransform()->Find("Banner")).YMax();
        EXPECT_GT(bannerTop, 0.05f * size.h);

        // Every dim layer reaches all four edges of the screen.
        int dims = 0;
        for (BUI::UIMasterCanvas* m : {UI()->MasterCanvas(), UI()->PopupsCanvas(), UI()->GDPRCanvas()})
            for (auto* img : m->GetGameObject()->GetComponentsInChildren<engine::ui::Image>(true))
                if (img->GetGameObject()->name == "Dim") {
                    ++dims;
                    EXPECT_TRUE(Covers(RectOf(img->GetTransform()), screen))
                        << img->GetTransform()->Parent()->GetGameObject()->name << " "
                        << Str(RectOf(img->GetTransform()));
                }
        EXPECT_GE(dims, 6);  // five popups and the gift

        // The stencil card is told apart from the blank canvas below its hole.
        harness->StepSeconds(0.5 - harness->Dt(), Frames::Undrawn);
        harness->Step();
        const Rect canvas = CanvasOnScreen();
        const engine::Color blank = Game::Scene::GameplayLayout::LoadDefault().ColorOf("/Canvas/Color",
                                                                                       engine::Color::White());
        EXPECT_GT(Distance(Pixel({canvas.x + canvas.width * 0.2f, canvas.y + canvas.height * 0.8f}),
                           engine::render::Color32::From(blank)),
                  36);

        // A full stage bar shows its own tint, not the tint over a coloured sprite.
        Game::UI::GameplayViewController* gameplayView = nullptr;
        for (auto* v :
             UI()->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::GameplayViewController>(true))
            gameplayView = v;
        ASSERT_NE(gameplayView, nullptr);
        auto* stageBar = gameplayView->LevelProgressBar();
        stageBar->ForceValue(1.0f);
        stageBar->_fill->SetColor(engine::Color::FromBytes(0xf4, 0xab, 0xba));
        harness->Step();
        const engine::render::Color32 drawn = Pixel(RectOf(stageBar->_fill->GetTransform()).Center());
        EXPECT_LT(Distance(drawn, engine::render::Color32{0xf4, 0xab, 0xba, 255}), 60)
            << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);
        stageBar->ForceValue(0.0f);

        // The top of the gameplay screen keeps off the canvas and the waiting mini stencil.
        auto* picture = engine::FindObjectOfType<Game::Gameplay::Picture::PictureController>();
        ASSERT_NE(picture, nullptr);
        const auto& minis = picture->_picture_Frame->FrameStages();
        ASSERT_GE(minis.size(), 2u);
        auto* waiting = minis[1]->_frame.Get();
        ASSERT_NE(waiting, nullptr);
        const Rect mini = ScreenOf(waiting->WorldBounds());
        for (const char* p : {"Gameplay/SettingsButton", "Gameplay/StageBar", "Gameplay/StageBar/StageText"}) {
            const Rect r = RectOf(Control(UI()->MasterCanvas(), p));
            EXPECT_TRUE(Covers(screen, r)) << p;
            EXPECT_FALSE(Overlap(r, canvas)) << p << " " << Str(r) << " over the canvas " << Str(canvas);
            EXPECT_FALSE(Overlap(r, mini)) << p << " " << Str(r) << " over the mini stencil " << Str(mini);
        }

        // The colour strip and the success screen's buttons sit above the banner, side by side.
        const Rect strip = RectOf(Control(UI()->ExtraColorCanvas(), "ExtraColors/Strip"));
        EXPECT_GE(strip.y, bannerTop) << Str(strip);
        std::vector<Rect> row;
        for (const char* p : {"Success/LevelsButton", "Success/NextLevelButton", "Success/ShareButton"}) {
            row.push_back(RectOf(Control(UI()->MasterCanvas(), p)));
            EXPECT_GE(row.back().y, bannerTop) << p;
            EXPECT_TRUE(Covers(screen, row.back())) << p;
        }
        EXPECT_FALSE(Overlap(row[0], row[1]));
        EXPECT_FALSE(Overlap(row[1], row[2]));
        EXPECT_GE(RectOf(Control(UI()->MasterCanvas(), "Success/MultipleFillButton")).y, row[1].YMax());

        // The level select's panel and its close button stay above the banner.
        for (const char* p : {"LevelSelect/Panel", "LevelSelect/Panel/Viewport", "LevelSelect/Panel/Exit"}) {
            const Rect r = RectOf(Control(UI()->MasterCanvas(), p));
            EXPECT_TRUE(Covers(screen, r)) << p << " " << Str(r);
            EXPECT_GE(r.y, bannerTop) << p;
        }

        // The home screen's title and play button keep off the cross-promotion box.
        // Where the box goes: 2 % from the left, 30 % from the top, 35 % wide and tall.
        const Rect promo{0.02f * size.w, (1.0f - 0.30f - 0.35f) * size.h, 0.35f * size.w, 0.35f * size.h};
        for (const char* p : {"Home/Title", "Home/Subtitle", "Home/PlayButton", "Home/SettingsButton"}) {
            const Rect r = RectOf(Control(UI()->MasterCanvas(), p));
            EXPECT_TRUE(Covers(screen, r)) << p;
            EXPECT_FALSE(Overlap(r, promo)) << p << " " << Str(r) << " over the box " << Str(promo);
            EXPECT_GE(r.y, bannerTop) << p;
        }
        CloseScene();
    }
}

TEST_F(PlayedScreensTest, ShareButtonSharesTheCanvasOnceTheNextLevelButtonIsUp) {
    LaunchScene(540, 1170);
    ASSERT_TRUE(harness->StepUntil([] { return Game::Core::GameEngine::PlayerController()->AllowInput; }, 10.0));
    FinishLevel(0);
    harness->StepSeconds(2.0);
    ASSERT_EQ(Visible(UI()->MasterCanvas()), "Success");
    engine::Transform* share = Control(UI()->MasterCanvas(), "Success/ShareButton");
    auto* next = SuccessView()->_nextLevelButton;

    // While the result still plays, a press would stop it and leave no way on.
    ASSERT_FALSE(next->Interactable());
    TapObject(share->GetGameObject());
    harness->StepSeconds(0.5);
    EXPECT_TRUE(ShareSheet::SharedFiles().empty());

    ASSERT_TRUE(harness->StepUntil([next] { return next->Interactable(); }, 8.0));
    harness->StepSeconds(0.8);  // the press feedback of the first tap has run out
    Shot("success");
    TapObject(share->GetGameObject());
    harness->StepSeconds(1.0);
    ASSERT_EQ(ShareSheet::SharedFiles().size(), 1u);
    const path file = ShareSheet::SharedFiles()[0];
    EXPECT_EQ(file.parent_path().parent_path(), folders.Data);
    std::string error;
    auto image = engine::render::Texture2D::LoadPNGFile(file.string(), &error);
    ASSERT_TRUE(image) << error;
    auto* canvas = Game::Gameplay::Background::BackgroundCanvas::Main();
    EXPECT_EQ(image->Width(), canvas->ObjectWidth_Pixel);
    EXPECT_EQ(image->Height(), canvas->ObjectHeight_Pixel);
    EXPECT_EQ(StateName(), "SuccessState");
    EXPECT_TRUE(next->Interactable());  // still a way on after sharing
}

TEST_F(PlayedScreensTest, NewPatternHintPointsAtItsButtonWithTheCaptionAbove) {
    LaunchScene(1080, 2340);
    ASSERT_TRUE(harness->StepUntil([] { return Game::Core::GameEngine::PlayerController()->AllowInput; }, 10.0));
    auto* data = Game::Core::GameEngine::GameData();
    PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(ExtraColorType::Blue, 2, ExtraColorPatternStatus::Unlocked);
    data->CurrentStageExtraColorType = ExtraColorType::Blue;
    data->LastUnlockedPattern = {ExtraColorType::Blue, 2};
    UI()->ShowExtraColor<Game::Rewards::ExtraColorPopup>("ExtraColors");
    harness->StepSeconds(1.0);
    auto* strip = Game::Core::GameEngine::ExtraColorPopup();
    strip->ShowFingerOnButton();
    harness->Step();
    auto* hint = strip->Hint();
    ASSERT_TRUE(hint->IsShowing());
    Shot("new-pattern-hint");
    const Rect button = RectOf(strip->Button(2)->GetTransform());
    const Rect finger = RectOf(hint->_finger->GetTransform());
    const Rect caption = RectOf(hint->_text->GetTransform());
    EXPECT_TRUE(Overlap(finger, button)) << Str(finger) << " " << Str(button);
    EXPECT_NEAR(finger.Center().x, button.Center().x, button.width * 0.5f);
    EXPECT_NEAR(caption.Center().x, 540.0f, 1.0f);
    EXPECT_GT(caption.y, finger.YMax()) << Str(caption);
    EXPECT_GT(caption.y, RectOf(Control(UI()->ExtraColorCanvas(), "ExtraColors/Strip")).YMax());
    // The first hint's extra label rides above the caption.
    EXPECT_GT(RectOf(hint->_skinsUnlockedLabel->GetTransform()).y, caption.y);
}

TEST_F(PlayedScreensTest, PopupDimDarkensTheScreenEdgesAsMuchAsTheMiddle) {
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1080, 1920}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        harness = std::make_unique<engine::app::Harness>(w, h);
        // A flat backdrop, so every pixel outside the panel starts alike.
        engine::GameObject* back = engine::ui::CreateUIObject("Backdrop");
        back->AddComponent<engine::ui::Canvas>()->SetSortingOrder(-10);
        back->AddComponent<engine::ui::CanvasScaler>();
        engine::GameObject* fill = engine::ui::CreateUIObject("Fill", back->GetTransform());
        engine::ui::GetRect(fill)->Stretch();
        fill->AddComponent<engine::ui::Image>()->SetColor(engine::Color::FromBytes(0xfd, 0xe9, 0xc8));
        Game::UI::UIController* ui = Game::Scene::BuildScreens().Controller;
        ASSERT_NE(ui, nullptr);
        harness->Step();
        const int flat = Brightness(Pixel({w * 0.5f, h * 0.98f}));
        ASSERT_NE(ui->PopupsCanvas()->Show("Settings"), nullptr);
        harness->StepSeconds(1.0);
        const int middle = Brightness(Pixel({w * 0.5f, h * 0.98f}));
        EXPECT_LT(middle, flat * 0.8);
        for (engine::Vector2 p : {engine::Vector2{0, h * 0.5f}, engine::Vector2{w - 1.0f, h * 0.5f},
                                  engine::Vector2{w * 0.5f, 0}, engine::Vector2{0, h - 1.0f}})
            EXPECT_NEAR(Brightness(Pixel(p)), middle, 6) << p.x << "," << p.y;
        harness.reset();
    }
}

}  // namespace
