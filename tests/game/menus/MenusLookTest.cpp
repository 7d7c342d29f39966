// Pictures of every menu and placeholder advert for people to look at, written as PNG
// under the build folder; with the baked art when it is there.
#include <cstdlib>

#include "MenusFixture.h"
#include "engine/render/RenderSystem.h"
#include "game/analytics/Custom_Max_AB_Test.h"
#include "game/core/HomeState.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "tests/support/RequiredContent.h"

namespace menus_test {
namespace {

namespace fs = std::filesystem;

// An explicit STENCIL_ASSETS_DIR wins over the "assets" folder under STENCIL_BINARY_DIR. With
// neither set, the path is relative, so the result depends on the working directory.
fs::path AssetsDir() {
    if (const char* a = std::getenv("STENCIL_ASSETS_DIR")) return a;
    if (const char* b = std::getenv("STENCIL_BINARY_DIR")) return fs::path(b) / "assets";
    return "assets";
}

class MenusLook : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        screenWidth = 1080, screenHeight = 1920;  // pictures for people: the reference size
        // One file stands for the whole baked set. Without it the resource root stays as it was
        // and the pictures are still taken.
        haveArt = fs::exists(AssetsDir() / "UI/Panel.png");
        if (haveArt) engine::Resources::SetRoot(AssetsDir());
        outDir = fs::path(std::getenv("STENCIL_BINARY_DIR") ? std::getenv("STENCIL_BINARY_DIR") : ".") / "screenshots" /
                 "menus";
        fs::create_directories(outDir);
    }
    // Game time passes undrawn but for its last frame: only the frames shot are looked at.
    void Settle(double seconds) {
        // The undrawn stretch is one frame short of the total, and the drawn step makes up the
        // rest, so exactly the requested time passes. The last step must draw, or Shoot would
        // encode an older picture.
        harness->StepSeconds(seconds - harness->Dt(), engine::app::Harness::Frames::Undrawn);
        harness->Step();
    }
    void Shoot(const std::string& name, double settle = 1.0) {
        Settle(settle);
        auto png = engine::render::RenderSystem::Get().Framebuffer().EncodeToPNG();
        std::ofstream(outDir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Only catches an empty or failed encoding; whether the picture looks right is left to the
        // person viewing it.
        EXPECT_GT(png.size(), 1000u) << name;
    }
    bool haveArt = false;
    fs::path outDir;
};

// One launch serves all the pictures, so each block has to clear away what it opened, or it would
// show up in the pictures that follow.
TEST_F(MenusLook, EveryMenuAndAdvert) {
    // Adverts stay up until the test calls HandleCloseButton, which leaves time to shoot them.
    mediation.AutoClose = false;
    PrefsManager::FirstBoot::Set_FirstBoot();
    // Levels 0 to 4 are open and level 0 has a photo, so the level select shows a photo, play
    // icons and padlocks in one picture.
    PrefsManager::Level::Set_MaxReachedLevelIndex(5);
    WriteSnapshot(0);
    Launch();
    Settle(1.0);
    Engine()->shouldShowPrivacyButton = true;
    States()->GetGameState<Game::Core::HomeState>()->HandleSettingsButton();
    Shoot("Settings");
    menus.Settings->HandleLevelsButton();
    Shoot("LevelSelect");
    UI()->Show("Home");
    UI()->ShowPopup<Game::Menus::RateAppPopup>("RateApp");
    Shoot("RateApp");
    UI()->HidePopups();
    // Pins the local time, so whatever the popup takes from the clock is the same on each run.
    engine::Clock::SetFixedLocal(engine::DateTime(2026, 3, 10, 9, 30, 5));
    Engine()->Screens.ShowDailyRewardPopup();
    Shoot("DailyReward");
    menus.DailyReward->_dailyGift.Get()->GetGameObject()->SetActive(true);
    menus.DailyReward->_dailyGift.Get()->Show();
    Shoot("DailyRewardGift", 2.5);
    Settle(4.0);
    Engine()->HideCrossPromo();  // as the consent check does when it opens the popup
    for (int page : {0, 1, 2, 3}) {
        Engine()->Screens.ShowGdprPopupFirstPage();
        Settle(0.5);
        // The popup opens on its first page; this then turns it to the page wanted.
        menus.Gdpr->ShowPage(page);
        Shoot("GDPR_Page" + std::to_string(page));
    }
    menus.Gdpr->HandleWindow3UnderstandButton();
    menus.Gdpr->ShowMessage();
    Shoot("GDPR_Banner");
    menus.Banner->GetGameObject()->SetActive(false);

    const std::string banner = BuildSettings::Current().BannerAdUnitId;
    Sdk().CreateBanner(banner, platform::mediation::BannerPosition::BottomCenter);
    Sdk().ShowBanner(banner);
    Engine()->ShowCrossPromo();
    Shoot("HomeWithBannerAndCrossPromo");
    Engine()->HideCrossPromo();
    Sdk().HideBanner(banner);

    // An advert needs game time to load, so frames are stepped until it is ready, for 5 seconds at
    // most. Showing it earlier would leave nothing to shoot.
    ASSERT_TRUE(
        harness->StepUntil([&] { return Sdk().IsRewardedAdReady(BuildSettings::Current().RewardedAdUnitId); }, 5.0));
    vantor::VantorAdsManager::ShowRewardedVideo(nullptr, nullptr);
    Shoot("RewardedAdvert", 0.5);
    adverts->HandleCloseButton();
    const std::string inter = BuildSettings::Current().InterstitialAdUnitId;
    ASSERT_TRUE(harness->StepUntil([&] { return Sdk().IsInterstitialReady(inter); }, 5.0));
    Sdk().ShowInterstitial(inter);
    Shoot("InterstitialAdvert", 0.5);
    // The same interstitial, now 2.5 seconds after it was shown (0.5 + 2.0).
    Shoot("InterstitialAdvertClosable", 2.0);
    adverts->HandleCloseButton();

    UI()->Show("Gameplay");
    if (auto* d = Game::Analytics::Custom_Max_AB_Test::instance) {
        d->ApplyValues();
        d->debugLabelShowing = true;
    }
    Shoot("DiagnosticsLabel");
    // The skip comes last so that the plain pictures are written anyway.
    if (!haveArt) SKIP_WITHOUT_CONTENT("no baked art in " << AssetsDir() << ": screenshots plain");
}

}  // namespace
}  // namespace menus_test
