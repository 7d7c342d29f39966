// Home's photograph of the last finished level, through the scene as built: the one the
// camera still holds is shown as it is (not decoded again from its file), only when it is
// the photograph of that level, and an old one is let go while the next is taken.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Texture2D.h"
#include "game/core/LevelsManager.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"
#include "game/persistence/PrefsManager.h"
#include "game/scene/screens/HomeShowcase.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace {

using engine::render::Color32;
using engine::render::Texture2D;
using Game::Gameplay::Snapshot::SnapShotCamera;
using Game::Scene::HomeShowcase;

class HomeShowcaseTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        const auto assets = scene_test::BakedAssets();
        if (assets.empty()) SKIP_WITHOUT_CONTENT("no baked content (run the baker into the build's assets folder)");
        folders.Open("home-showcase-test", false, assets);
    }
    void TearDown() override {
        if (folders.Root.empty()) return;
        CloseScene();
        folders.Close();
    }
    static HomeShowcase* Showcase() { return engine::Runtime::Current()->FindObjectOfType<HomeShowcase>(true); }
    static SnapShotCamera* Camera() { return engine::Runtime::Current()->FindObjectOfType<SnapShotCamera>(true); }
    // The texture Home shows after finishing level `index`.
    std::shared_ptr<Texture2D> ShownAfterFinishing(int index) {
        PrefsManager::Level::Set_FinishedFirstLevel(true);
        PrefsManager::Level::Set_LastFinishedLevelIndex(index);
        Showcase()->Refresh();
        const auto& sprite = Showcase()->_picture->GetSprite();
        return sprite ? sprite->GetTexture() : nullptr;
    }
    scene_test::TestFolders folders;
};

TEST_F(HomeShowcaseTest, ShowsTheCamerasPhotographOfThatLevelOnly) {
    LaunchScene(472, 1024);
    ASSERT_TRUE(Showcase() && Showcase()->_picture && Camera());

    Camera()->DoSnapShot(0);
    ASSERT_TRUE(harness->StepUntil([] { return Camera()->LastSnapSpriteIndex == 0; }, 5.0)) << "photograph not saved";
    const auto photo = Camera()->LastSnapSprite->GetTexture();
    EXPECT_EQ(ShownAfterFinishing(0), photo) << "the file was decoded again beside the photograph held";

    // Level 1's older file, and its new photograph only started: the camera still holds
    // level 0's, which must not stand in for level 1.
    Texture2D older(4, 4);
    older.Fill({10, 200, 30, 255});
    older.Apply();
    ASSERT_TRUE(older.WritePNGFile(Game::Core::LevelsManager::SnapshotFilePath(1)));
    Camera()->DoSnapShot(1);
    const auto shown = ShownAfterFinishing(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, photo);
    EXPECT_EQ(shown->GetPixel32(2, 2), (Color32{10, 200, 30, 255}));
}

// Level 0's photograph is in its file: once Home is hidden and the next photograph is
// being taken, nothing keeps the old one's pixels.
TEST_F(HomeShowcaseTest, AnOldPhotographIsNotKeptWhileTheNextIsTaken) {
    // A player who has run the game before and is past the first level starts at Home.
    if (PrefsManager::FirstBoot::Get_FirstBoot()) PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Level::Set_FinishedFirstLevel(true);
    PrefsManager::Level::Set_LastFinishedLevelIndex(0);
    LaunchScene(472, 1024);
    ASSERT_TRUE(Showcase() && Showcase()->_picture && Camera());
    ASSERT_TRUE(harness->StepUntil([] { return Showcase()->GetGameObject()->ActiveInHierarchy(); }, 10.0))
        << "Home never came up";
    Camera()->DoSnapShot(0);
    ASSERT_TRUE(harness->StepUntil([] { return Camera()->LastSnapSpriteIndex == 0; }, 5.0)) << "photograph not saved";
    std::weak_ptr<Texture2D> old = ShownAfterFinishing(0);
    ASSERT_FALSE(old.expired());

    Showcase()->GetGameObject()->SetActive(false);
    Camera()->DoSnapShot(1);
    EXPECT_TRUE(old.expired()) << "the previous photograph is still held";
    Showcase()->GetGameObject()->SetActive(true);
    EXPECT_NE(Showcase()->_picture->GetSprite(), nullptr) << "Home came back without its picture";
}

}  // namespace
