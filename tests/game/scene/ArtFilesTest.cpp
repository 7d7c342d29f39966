// Art textures shared by file: one texture per file while something holds it, gone with
// its last holder, never handed across resource roots, and the scene as built sharing
// the art its screens have in common.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/scene/ArtFiles.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace {

using engine::render::Color32;
using engine::render::Texture2D;
using Game::Scene::ArtTexture;
namespace fs = std::filesystem;

// A 2x2 art file of one colour at `root`/Art/Dot.png.
void WriteDot(const fs::path& root, Color32 colour) {
    fs::create_directories(root / "Art");
    Texture2D dot(2, 2);
    dot.Fill(colour);
    dot.Apply();
    ASSERT_TRUE(dot.WritePNGFile((root / "Art" / "Dot.png").string()));
}

class ArtFilesTest : public ::testing::Test {
protected:
    void SetUp() override { folders.Open("art-files-test"); }
    void TearDown() override { folders.Close(); }
    scene_test::TestFolders folders;
};

TEST_F(ArtFilesTest, OneTextureWhileHeldAndNoneAfter) {
    WriteDot(folders.Assets, {200, 10, 10, 255});
    auto first = ArtTexture("Art/Dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ArtTexture("Art/Dot"), first) << "a second load while the first is held decodes the file again";

    std::weak_ptr<Texture2D> gone = first;
    first.reset();
    EXPECT_TRUE(gone.expired()) << "the cache keeps art nobody holds";
    auto again = ArtTexture("Art/Dot");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPixel32(1, 1), (Color32{200, 10, 10, 255}));
}

TEST_F(ArtFilesTest, AnotherRootGetsItsOwnPixels) {
    WriteDot(folders.Assets, {200, 10, 10, 255});
    auto red = ArtTexture("Art/Dot");
    ASSERT_NE(red, nullptr);

    const fs::path other = folders.Root / "other-assets";
    WriteDot(other, {10, 10, 200, 255});
    engine::Resources::SetRoot(other);
    auto blue = ArtTexture("Art/Dot");
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue, red);
    EXPECT_EQ(blue->GetPixel32(0, 0), (Color32{10, 10, 200, 255}));
}

TEST_F(ArtFilesTest, MissingOrOutsideArtIsNullAndLookedForAgain) {
    std::string error;
    EXPECT_EQ(ArtTexture("Art/Dot", &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(ArtTexture("../Art/Dot", &error), nullptr);
    EXPECT_FALSE(error.empty());

    // Art that arrives later (the browser fetches big images after the start) is found.
    WriteDot(folders.Assets, {0, 120, 0, 255});
    auto late = ArtTexture("Art/Dot");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetPixel32(0, 1), (Color32{0, 120, 0, 255}));
}

class SceneArtTest : public scene_test::SceneTest {
protected:
    // Also among objects not shown (the daily gift waits hidden).
    static engine::GameObject* AnyNamed(std::string_view name) {
        for (auto& go : engine::Runtime::Current()->Objects())
            if (go->IsAlive() && go->name == name) return go.get();
        return nullptr;
    }
    void SetUp() override {
        const fs::path assets = scene_test::BakedAssets();
        if (assets.empty()) SKIP_WITHOUT_CONTENT("no baked content (run the baker into the build's assets folder)");
        folders.Open("scene-art-test", false, assets);
    }
    void TearDown() override {
        if (folders.Root.empty()) return;
        CloseScene();
        folders.Close();
    }
    scene_test::TestFolders folders;
};

// Art several screens draw is decoded once: the spray can in play, on the daily gift and
// in the advert overlay's cross-promotion box; the round button on the extra-colour strip
// and on the screens.
TEST_F(SceneArtTest, ScreensShareTheArtTheyHaveInCommon) {
    LaunchScene(472, 1024);
    auto* can = engine::GameObject::Find("SprayCan");
    ASSERT_NE(can, nullptr);
    auto* canArt = can->GetTransform()->Find("Body/Can");
    ASSERT_NE(canArt, nullptr);
    auto* canRenderer = canArt->GetGameObject()->GetComponent<engine::render::SpriteRenderer>();
    ASSERT_TRUE(canRenderer && canRenderer->GetSprite());
    auto* gift = AnyNamed("DefaultSprays");
    ASSERT_NE(gift, nullptr);
    ASSERT_GT(gift->GetTransform()->ChildCount(), 0);
    auto* giftCan = gift->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(giftCan && giftCan->GetSprite());
    EXPECT_EQ(giftCan->GetSprite()->GetTexture(), canRenderer->GetSprite()->GetTexture());
    auto* promo = AnyNamed("CrossPromo");
    ASSERT_NE(promo, nullptr);
    auto* promoCan = promo->GetTransform()->Find("Inner/Can");
    ASSERT_NE(promoCan, nullptr);
    auto* promoImage = promoCan->GetGameObject()->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(promoImage && promoImage->GetSprite());
    EXPECT_EQ(promoImage->GetSprite()->GetTexture(), canRenderer->GetSprite()->GetTexture());

    // The extra-colour strip's round buttons and the screens' settings button.
    auto* stripButton = AnyNamed("ExtraColorButton_0");
    auto* settings = AnyNamed("SettingsButton");
    ASSERT_TRUE(stripButton && settings);
    auto* stripImage = stripButton->GetComponent<engine::ui::Image>();
    auto* settingsImage = settings->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(stripImage && stripImage->GetSprite() && settingsImage && settingsImage->GetSprite());
    EXPECT_EQ(stripImage->GetSprite()->GetTexture(), settingsImage->GetSprite()->GetTexture());
}

}  // namespace
