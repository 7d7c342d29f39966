// The settings popup from the home screen, its privacy button, the level select's
// buttons, photos and exits, and the rating prompt.
#include "MenusFixture.h"
#include "engine/core/Application.h"
#include "game/audio/AudioButton.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameplayState.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"
#include "game/core/states/SuccessState.h"
#include "game/menus/RateAppPopup.h"

namespace menus_test {
namespace {

using Game::Menus::LevelButton;

// One of the settings popup's navigation buttons, by name: "back", "home" or "levels".
void Press(Game::Menus::SettingsPopup& settings, const std::string& button) {
    // A name other than these three presses nothing, and the caller then fails when it finds the
    // popup still open.
    if (button == "back") settings.HandleBackButton();
    if (button == "home") settings.HandleHomeButton();
    if (button == "levels") settings.HandleLevelsButton();
}

// All three exits close the popup and stay in HomeState; they differ in the screen shown and in
// whether the cross promotion comes back. The cases share one launch on purpose: the popup is
// opened three times, so listeners left from an earlier opening would still be there to disturb a
// later one.
TEST_F(MenusTest, SettingsFromHomeDoWhatTheHomeStateSets) {
    struct Case {
        const char* button;
        const char* screenAfter;
        bool crossPromoShownAgain;
    };
    const Case cases[] = {{"back", "Home", true}, {"home", "Home", true}, {"levels", "LevelSelect", false}};
    Launch();
    ASSERT_EQ(StateName(), "HomeState");
    auto* home = States()->GetGameState<Game::Core::HomeState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The case before may have ended on another screen, and each case must start from Home.
        UI()->Show("Home");
        harness->StepSeconds(1.0);
        home->HandleSettingsButton();
        harness->StepSeconds(1.0);
        ASSERT_EQ(Visible(UI()->PopupsCanvas()), "Settings");
        EXPECT_TRUE(menus.Settings->IsVisible);
        // Opening the settings takes the cross promotion down, which gives the check after the
        // press its meaning.
        EXPECT_FALSE(Sdk().IsCrossPromoShowing());
        Press(*menus.Settings, c.button);
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
        EXPECT_FALSE(menus.Settings->IsVisible);
        EXPECT_EQ(Visible(UI()->MasterCanvas()), c.screenAfter);
        EXPECT_EQ(Sdk().IsCrossPromoShowing(), c.crossPromoShownAgain);
        EXPECT_EQ(StateName(), "HomeState");
    }
    // Listeners are replaced, not added: one press runs one handler.
    menus.Settings->RemoveAllEventListeners();
    // With no listeners left the press must simply do nothing. There is no expectation here:
    // getting through the step without a crash is the test.
    menus.Settings->HandleHomeButton();
    harness->Step();
}

// The same three buttons mean something else during play: "home" leaves the gameplay state, while
// "levels" shows the level select on top of a state that stays GameplayState. Each case launches
// afresh because the one before may have left play.
TEST_F(MenusTest, SettingsFromGameplayDoWhatTheGameplayStateSets) {
    struct Case {
        const char* button;
        const char* stateAfter;
        const char* screenAfter;
    };
    const Case cases[] = {{"back", "GameplayState", "Gameplay"},
                          {"home", "HomeState", "Home"},
                          {"levels", "GameplayState", "LevelSelect"}};
    PrefsManager::ExtraColor::Set_ExtraColorPatternsUnlockedCount(1);  // the strip is up during play
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Launch();
        // The level is chosen before the switch, so that the gameplay state has one to play when
        // it is entered.
        Game::Core::GameEngine::GameData()->CurrentLevel =
            Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(0);
        States()->SwitchState("GameplayState");
        UI()->ShowExtraColor<Game::UI::ViewControllerBase>("ExtraColors");
        harness->StepSeconds(1.0);
        // The cast gives null if the switch led to some other state, so the test stops here
        // instead of calling a handler on the wrong object.
        auto* gameplay = dynamic_cast<Game::Core::GameplayState*>(States()->CurrentState());
        ASSERT_NE(gameplay, nullptr);
        gameplay->HandleSettingsButton();
        harness->StepSeconds(1.0);
        ASSERT_EQ(Visible(UI()->PopupsCanvas()), "Settings");
        Press(*menus.Settings, c.button);
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
        EXPECT_EQ(StateName(), c.stateAfter);
        EXPECT_EQ(Visible(UI()->MasterCanvas()), c.screenAfter);
        // Only "back" leaves the extra-colour strip up.
        EXPECT_EQ(Visible(UI()->ExtraColorCanvas()), std::string(c.button) == "back" ? "ExtraColors" : "");
    }
}

// The mutes are stored as numbers, where anything above 0 means muted. The sound button is checked
// while only music is muted, which shows that the two switches are independent. Music is then
// pressed again with sound still muted and must return to 0.
TEST_F(MenusTest, SwitchesFlipTheStoredMutesAndShowThem) {
    Launch();
    Game::Core::GameStatesManager::Instance()->GetGameState<Game::Core::HomeState>()->HandleSettingsButton();
    harness->StepSeconds(1.0);
    auto* audio = Engine()->_audioSystem.Get();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->_settings_MusicButton.Get(), nullptr);
    menus.Settings->HandleMusicButton();
    EXPECT_GT(PrefsManager::Audio::Get_MusicMute(), 0);
    EXPECT_TRUE(audio->_settings_MusicButton.Get()->IsMuted());
    EXPECT_FALSE(audio->_settings_SfxButton.Get()->IsMuted());
    menus.Settings->HandleSoundButton();
    EXPECT_GT(PrefsManager::Audio::Get_SoundMute(), 0);
    menus.Settings->HandleMusicButton();
    EXPECT_EQ(PrefsManager::Audio::Get_MusicMute(), 0);
    menus.Settings->HandleVibrationButton();
    EXPECT_FALSE(PrefsManager::Vibrations::Get_VibrationsEnabled());
}

TEST_F(MenusTest, PrivacyButtonOnlyWhereConsentApplies) {
    Launch();
    // Indexed by the flag itself: height[0] is the panel without the privacy button, height[1]
    // with it.
    float height[2] = {0, 0};
    for (bool applies : {false, true}) {
        SCOPED_TRACE(applies);
        // What the consent handler sets when the mediation SDK reports the situation.
        Engine()->shouldShowPrivacyButton = applies;
        // The flag has to be set before this call, because the popup is expected to match it once
        // open.
        States()->GetGameState<Game::Core::HomeState>()->HandleSettingsButton();
        harness->StepSeconds(1.0);
        engine::GameObject* privacy = menus.Settings->_privacyButton.Get();
        ASSERT_NE(privacy, nullptr);
        EXPECT_EQ(privacy->ActiveSelf(), applies);
        height[applies] = engine::ui::GetRect(menus.Settings->_contentFitter.Get()->GetGameObject())->Size().y;
        if (applies) {
            menus.Settings->HandlePrivacyButton();
            harness->StepSeconds(1.0);
            EXPECT_EQ(Visible(UI()->GDPRCanvas()), "GDPR");
            // Pages count from 0, so the privacy button goes straight to the third page and skips
            // the two before it.
            EXPECT_EQ(menus.Gdpr->CurrentPage(), 2);
        }
        // Both canvases are cleared, since the privacy round leaves the consent popup open.
        UI()->HideGDPR();
        UI()->HidePopups();
        harness->StepSeconds(1.0);
    }
    // The panel is fitted to the buttons that are on.
    EXPECT_GT(height[1], height[0]);
}

// With 3 levels reached, indexes 0 to 2 are open. Index 1 has a photo and shows it, 0 and 2 show
// the play icon, and from 3 on there is only the padlock. A button thus shows exactly one of
// photo, play icon and padlock.
TEST_F(MenusTest, LevelSelectSetUpWithThreeLevelsReached) {
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Level::Set_MaxReachedLevelIndex(3);
    WriteSnapshot(1);
    Launch();
    auto* view = menus.LevelSelect;
    ASSERT_NE(view, nullptr);
    // Six frames: buttons 0, 6, 12 ... share frame 0.
    view->_buttonUnlockSpritesFrames.clear();
    view->_buttonStartSprites.clear();
    // Each sprite is a separate object and the checks compare pointers, so a button given the
    // wrong frame is caught even where two would look alike.
    for (int f = 0; f < 6; ++f) {
        view->_buttonUnlockSpritesFrames.push_back(
            engine::render::Sprite::Create(std::make_shared<engine::render::Texture2D>(4 + f, 4)));
        view->_buttonStartSprites.push_back(
            engine::render::Sprite::Create(std::make_shared<engine::render::Texture2D>(2, 2 + f)));
    }
    // Called directly, after the lists are replaced, so that the buttons are built from these six
    // frames.
    view->SetupButtons();
    // The last button has index 172 and reads "173"; its frame is 172 % 6 = 4.
    ASSERT_EQ(view->_levelButtons.size(), 173u);
    for (size_t i = 0; i < 173; ++i) {
        LevelButton* b = view->_levelButtons[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->Index, static_cast<int>(i));
        // Indexes count from 0, the numbers on the buttons from 1.
        EXPECT_EQ(b->_numberText.Get()->GetText(), std::to_string(i + 1));
        EXPECT_EQ(b->FrameIndex, static_cast<int>(i % 6));
        EXPECT_EQ(b->_frameImage.Get()->GetSprite(), view->_buttonUnlockSpritesFrames[i % 6]);
        EXPECT_EQ(b->_playImage.Get()->GetSprite(), view->_buttonStartSprites[i % 6]);
        const bool unlocked = i < 3;
        EXPECT_EQ(b->Locked, !unlocked);
        EXPECT_EQ(b->PadlockShown(), !unlocked);
        EXPECT_EQ(b->_btn.Get()->Interactable(), unlocked);
        EXPECT_EQ(b->ContentShown(), i == 1);
        EXPECT_EQ(b->PlayIconShown(), i == 0 || i == 2);
    }
    EXPECT_NE(view->_levelButtons[1]->_content.Get()->GetSprite(), nullptr);
}

// The buttons are built once, on the first showing. Photos and progress that arrive later are
// queued and must reach the existing buttons the next time the select opens.
TEST_F(MenusTest, NewPhotosAndReachedLevelsReachTheButtonsWhenTheSelectShows) {
    PrefsManager::FirstBoot::Set_FirstBoot();
    // Two levels reached opens indexes 0 and 1, so button 2 starts locked and its later unlocking
    // can be seen.
    PrefsManager::Level::Set_MaxReachedLevelIndex(2);
    Launch();
    auto* camera = Game::Core::GameEngine::SnapShotCamera();
    ASSERT_NE(camera, nullptr);
    // The camera reports photos through this callback, which must be bound by the time the launch
    // is over.
    ASSERT_TRUE(camera->_addLevelToUpdate);
    UI()->Show("LevelSelect");
    harness->StepSeconds(1.0);
    auto* view = menus.LevelSelect;
    ASSERT_TRUE(view->ButtonsSetUp());
    EXPECT_TRUE(view->_levelButtons[2]->Locked);
    // Levels 2, 3 and 4 reached; 2 finished with a photo file, 3 with a photo only in
    // memory, 4 never photographed.
    PrefsManager::Level::Set_MaxReachedLevelIndex(5);
    WriteSnapshot(2);
    // A full-size photograph: the button gets it reduced to thumbnail size.
    auto photo = engine::render::Texture2D::Create(666, 866);
    photo->Fill({200, 30, 40, 255});
    photo->Apply();
    auto inMemory = engine::render::Sprite::Create(photo);
    // As the snapshot camera reports photos it took (level 2's is also on disk).
    camera->_addLevelToUpdate(2, inMemory);
    camera->_addLevelToUpdate(3, inMemory);
    camera->_addLevelToUpdate(3, inMemory);  // played again: one entry
    // Level 2's file is on disk: nothing is held for it until the select opens.
    ASSERT_EQ(view->LevelIndexesToUpdate, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(view->LevelSpritesToUpdate[0], nullptr);
    EXPECT_NE(view->LevelSpritesToUpdate[1], nullptr);
    // The select is left and opened again because the queue is worked off when it shows.
    UI()->Show("Home");
    harness->StepSeconds(1.0);
    UI()->Show("LevelSelect");
    harness->StepSeconds(1.0);
    // Both lists are emptied together; a leftover in either would break their pairing.
    EXPECT_TRUE(view->LevelIndexesToUpdate.empty());
    EXPECT_TRUE(view->LevelSpritesToUpdate.empty());
    struct Expect {
        int index;
        bool locked, content, play;
    };
    // With 5 levels reached, index 4 is the last one open and index 5 the first one locked.
    for (Expect e : {Expect{2, false, true, false}, Expect{3, false, true, false}, Expect{4, false, false, true},
                     Expect{5, true, false, false}}) {
        SCOPED_TRACE(e.index);
        LevelButton* b = view->_levelButtons[static_cast<size_t>(e.index)];
        EXPECT_EQ(b->Locked, e.locked);
        EXPECT_EQ(b->PadlockShown(), e.locked);
        EXPECT_EQ(b->ContentShown(), e.content);
        EXPECT_EQ(b->PlayIconShown(), e.play);
    }
    // Level 2 shows the picture from its file, not the sprite that was reported for it.
    EXPECT_NE(view->_levelButtons[2]->_content.Get()->GetSprite(), inMemory);
    auto shown = view->_levelButtons[3]->_content.Get()->GetSprite();
    ASSERT_TRUE(shown && shown->GetTexture());
    EXPECT_LT(shown->GetTexture()->Width(), 666);
    // The proportions must survive the reduction: 866 / 666 is about 1.30. The tolerance allows
    // for rounding to whole pixels.
    EXPECT_NEAR(float(shown->GetTexture()->Height()) / float(shown->GetTexture()->Width()), 866.0f / 666.0f, 0.01f);
    // The photo is one flat colour, so scaling cannot change it and one pixel is enough to show
    // that the content came through.
    EXPECT_EQ(shown->GetTexture()->GetPixel32(10, 10), (engine::render::Color32{200, 30, 40, 255}));
}

// Index 4 is the highest one open with 5 levels reached, so an index off by one would start
// another level or hit a locked button.
TEST_F(MenusTest, LevelButtonPlaysItsLevel) {
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Level::Set_MaxReachedLevelIndex(5);
    Launch();
    UI()->Show("LevelSelect");
    harness->StepSeconds(1.0);
    menus.LevelSelect->_levelButtons[4]->HandleButton();
    harness->Step();
    EXPECT_EQ(StateName(), "GameplayState");
    ASSERT_NE(Game::Core::GameEngine::GameData()->CurrentLevel, nullptr);
    EXPECT_EQ(Game::Core::GameEngine::GameData()->CurrentLevel->Index(), 4);
}

// The exit goes back to the screen of the state underneath, not simply to Home. The last two cases
// differ only in the number of patterns won: with 0 the extra-colour strip stays away, with 1 it
// returns with the gameplay screen.
TEST_F(MenusTest, ExitFromLevelSelectReturnsToTheStatesScreen) {
    struct Case {
        const char* state;
        int patternsWon;
        const char* screen;
        const char* extraColors;
    };
    const Case cases[] = {{"HomeState", 0, "Home", ""},
                          {"SuccessState", 0, "Success", ""},
                          {"GameplayState", 0, "Gameplay", ""},
                          {"GameplayState", 1, "Gameplay", "ExtraColors"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.patternsWon));
        // Stored before the launch in each round, which also wipes the count left by the round
        // before.
        PrefsManager::ExtraColor::Set_ExtraColorPatternsUnlockedCount(c.patternsWon);
        Launch();
        // A launch already ends in HomeState; the other states need a current level before they
        // are entered.
        if (std::string(c.state) != "HomeState") {
            Game::Core::GameEngine::GameData()->CurrentLevel =
                Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(0);
            States()->SwitchState(c.state);
        }
        ASSERT_EQ(StateName(), c.state);
        // The strip is taken down first, so if it is up at the end, the exit button brought it
        // back.
        UI()->HideExtraColor();
        UI()->Show("LevelSelect");
        harness->StepSeconds(1.0);
        menus.LevelSelect->HandleExitButton();
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->MasterCanvas()), c.screen);
        EXPECT_EQ(Visible(UI()->ExtraColorCanvas()), c.extraColors);
    }
}

TEST_F(MenusTest, RatingPromptOpensTheStorePageAndCloses) {
    std::vector<std::string> opened;
    // Takes the place of the platform's opener: the address is recorded and success reported, and
    // no real store page opens.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Launch();
    // "No" goes first and "Yes" second. The single address expected after the loop therefore also
    // proves that "No" opened nothing.
    for (bool yes : {false, true}) {
        UI()->ShowPopup<Game::Menus::RateAppPopup>("RateApp");
        harness->StepSeconds(1.0);
        ASSERT_EQ(Visible(UI()->PopupsCanvas()), "RateApp");
        yes ? menus.RateApp->HandleYesButton() : menus.RateApp->HandleNoButton();
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + engine::Application::Identifier());
}

// Index 1 asks once. After that the prompt comes when index + 1 is a multiple of ten: indexes 9,
// 19 and 29 are the 10th, 20th and 30th levels, while 8 and 10 on either side stay silent.
TEST_F(MenusTest, RatingPromptAfterTheSecondLevelOnceThenEveryTenth) {
    struct Case {
        int finishedIndex;
        bool asked;
    };
    // In the order a player finishes them; the second level asks only the first time.
    const Case cases[] = {{0, false}, {1, true},   {1, false}, {2, false}, {8, false},
                          {9, true},  {10, false}, {19, true}, {29, true}};
    // Levels 0 to 29 are written before the launch, because the cases look them up by index as far
    // as 29.
    for (int i = 0; i < 30; ++i) WriteLevel(i);
    Launch();
    auto* success = States()->GetGameState<Game::Core::SuccessState>();
    ASSERT_NE(success, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finishedIndex);
        Game::Core::GameEngine::GameData()->CurrentLevel =
            Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(c.finishedIndex);
        // Called directly, so the levels need not be played; only the current level set above
        // changes between cases.
        success->ShowRateApp();
        harness->StepSeconds(0.6);
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), c.asked ? "RateApp" : "");
        // Closes the prompt if there was one, so the next case cannot mistake it for its own.
        UI()->HidePopups();
        harness->StepSeconds(0.5);
    }
    // The first-time flag is used up, in line with the second case for index 1 staying silent.
    EXPECT_FALSE(PrefsManager::AppRate::Get_FirstShow());
}

}  // namespace
}  // namespace menus_test
