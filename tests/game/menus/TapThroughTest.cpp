// A player's way through the menus with taps only: what the builder lays out must be
// touchable and bound to the right handler.
#include "MenusFixture.h"
#include "game/core/Level.h"

namespace menus_test {
namespace {

// Unlike the tests that call handlers directly, these find the object by its path under a canvas
// and tap it. A control that is misplaced, covered or bound to the wrong handler therefore fails
// here.
class TapThroughTest : public MenusTest {
protected:
    // The path is relative to the canvas and must match the names of the built objects. A wrong
    // path is reported here with its text, and the null returned then makes TapAndSettle stop
    // before it taps.
    engine::GameObject* Control(BUI::UIMasterCanvas* master, const std::string& path) {
        engine::Transform* t = master->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject() : nullptr;
    }
    void TapAndSettle(engine::GameObject* go) {
        // This ends only the helper, not the test that called it; the steps after it still run.
        ASSERT_NE(go, nullptr);
        TapObject(go);
        harness->StepSeconds(1.2);  // the press feedback, then the transition
    }
};

// With 3 levels reached, indexes 0 to 2 are open, so Level_2 is the last that may start and
// Level_4 is locked. The names count from 0, as Index() does.
TEST_F(TapThroughTest, SettingsToLevelSelectToALevel) {
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Level::Set_MaxReachedLevelIndex(3);
    Launch();
    harness->StepSeconds(1.0);
    TapAndSettle(Control(UI()->MasterCanvas(), "Home/SettingsButton"));
    ASSERT_EQ(Visible(UI()->PopupsCanvas()), "Settings");
    TapAndSettle(Control(UI()->PopupsCanvas(), "Settings/Panel/Switches/Music"));
    EXPECT_GT(PrefsManager::Audio::Get_MusicMute(), 0);
    TapAndSettle(Control(UI()->PopupsCanvas(), "Settings/Panel/Back"));
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    TapAndSettle(Control(UI()->MasterCanvas(), "Home/SettingsButton"));
    TapAndSettle(Control(UI()->PopupsCanvas(), "Settings/Panel/Levels"));
    ASSERT_EQ(Visible(UI()->MasterCanvas()), "LevelSelect");
    // A locked level does not answer; a reached one starts.
    TapAndSettle(Control(UI()->MasterCanvas(), "LevelSelect/Panel/Viewport/Content/Level_4"));
    // Still HomeState, because opening the level select from Home does not change the state.
    EXPECT_EQ(StateName(), "HomeState");
    TapAndSettle(Control(UI()->MasterCanvas(), "LevelSelect/Panel/Viewport/Content/Level_2"));
    EXPECT_EQ(StateName(), "GameplayState");
    EXPECT_EQ(Engine()->GameData()->CurrentLevel->Index(), 2);
}

// All 173 levels count as reached, so the last button is open and only scrolling stands between it
// and the player. Its level is written before the launch so that it can start.
TEST_F(TapThroughTest, LevelSelectScrollsToTheLastLevel) {
    PrefsManager::Level::Set_MaxReachedLevelIndex(173);
    WriteLevel(172);
    Launch();
    UI()->Show("LevelSelect");
    harness->StepSeconds(1.0);
    engine::GameObject* last = Control(UI()->MasterCanvas(), "LevelSelect/Panel/Viewport/Content/Level_172");
    engine::GameObject* viewport = Control(UI()->MasterCanvas(), "LevelSelect/Panel/Viewport");
    // Measured at the button's centre: a button that only peeks in at the edge does not count as
    // in view.
    auto inView = [&] {
        return engine::ui::GetRect(viewport)->WorldRect().Contains(engine::ui::GetRect(last)->WorldRect().Center());
    };
    // Starting out of view is the premise; otherwise the test would pass without any scrolling.
    EXPECT_FALSE(inView());
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    // Each drag covers half the screen height. The limit of 40 ends the loop if the list does not
    // move, and the check after it then fails.
    for (int i = 0; i < 40 && !inView(); ++i) {
        harness->Drag(w / 2, h * 0.75f, w / 2, h * 0.25f, 0.1);
        harness->StepSeconds(0.3);
    }
    // Lets any remaining scroll motion run out, so the button is at rest when it is tapped.
    harness->StepSeconds(1.0);
    ASSERT_TRUE(inView());
    // A drag is not a tap: no level started on the way.
    EXPECT_EQ(StateName(), "HomeState");
    TapAndSettle(last);
    EXPECT_EQ(StateName(), "GameplayState");
    ASSERT_NE(Engine()->GameData()->CurrentLevel, nullptr);
    EXPECT_EQ(Engine()->GameData()->CurrentLevel->Index(), 172);
}

TEST_F(TapThroughTest, ConsentPagesAndBanner) {
    Launch();
    // Consent starts as given, so the tap on the advertising switch has something to take away and
    // its effect shows.
    Sdk().SetHasUserConsent(true);
    Engine()->Screens.ShowGdprPopupFirstPage();
    harness->StepSeconds(1.0);
    BUI::UIMasterCanvas* gdpr = UI()->GDPRCanvas();
    TapAndSettle(Control(gdpr, "GDPR/Panel/Page0/Next"));
    TapAndSettle(Control(gdpr, "GDPR/Panel/Page1/Next"));
    ASSERT_EQ(menus.Gdpr->CurrentPage(), 2);
    TapAndSettle(Control(gdpr, "GDPR/Panel/Page2/Advertising/Advertising"));
    EXPECT_FALSE(Sdk().HasUserConsent());
    TapAndSettle(Control(gdpr, "GDPR/Panel/Page2/Accept"));
    ASSERT_EQ(menus.Gdpr->CurrentPage(), 3);
    TapAndSettle(Control(gdpr, "GDPR/Panel/Page3/Understand"));
    EXPECT_EQ(Visible(gdpr), "");
    // Closing the last page leaves the banner up. Tapping it reopens the popup on page 2, where
    // the choices are, rather than on the first page.
    ASSERT_TRUE(menus.Banner->GetGameObject()->ActiveSelf());
    TapAndSettle(Control(gdpr, "GDPRMessage"));
    EXPECT_EQ(Visible(gdpr), "GDPR");
    EXPECT_EQ(menus.Gdpr->CurrentPage(), 2);
}

TEST_F(TapThroughTest, DailyGiftSkip) {
    // Set before the launch, because the popup is expected to come up by itself at start, with no
    // tap to open it.
    dailyGiftDue = true;
    Launch();
    harness->StepSeconds(1.0);
    ASSERT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
    TapAndSettle(Control(UI()->PopupsCanvas(), "DailyReward/Panel/Skip"));
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
}

}  // namespace
}  // namespace menus_test
