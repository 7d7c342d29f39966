// The extra-colour strip: the four buttons' states for a stage's colour, picking and
// unpicking, the rewarded unlock of the fourth pattern, and the new-pattern hint.
#include <set>

#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/rewards/strip/ExtraColorStripBuilder.h"
#include "game/rewards/strip/RewardedVideoRequest.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/extracolor/RewardFixture.h"

using Game::Rewards::ExtraColorButton;
using Game::Rewards::ExtraColorPopup;
using State = ExtraColorButton::State;
using EC = PrefsManager::ExtraColor;

namespace {

// Puts a built strip into the reward world and records what it reports: picks keeps the index of
// each pick in order, unpicks counts the calls of the other handler. Assets are written for Green
// and Blue only, so the tests prepare just these two colours. SetUp does not clear the two
// records; the tests that call it again for each case do not compare them.
class StripTest : public reward_test::RewardTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it opens the folders and fills in root, which the
        // asset writers below need.
        RewardTest::SetUp();
        reward_test::WriteExtraColorAsset(root / "assets", "Green");
        reward_test::WriteExtraColorAsset(root / "assets", "Blue");
        engine::GameObject* canvas = engine::ui::CreateUIObject("ExtraColors");
        engine::GameObject* strip = engine::ui::CreateUIObject("Strip", canvas->GetTransform());
        popup = Game::Rewards::BuildExtraColorStrip(canvas, strip->GetTransform());
        gameEngine->_extraColorPopup.Reset(popup);
        harness->Step();
    }
    // Hands over new handlers on each call, as a new stage would. They point at this fixture's own
    // records, so a handler that was added instead of replaced shows up as a doubled entry.
    void Prepare(ExtraColorType type) {
        popup->Prepare(
            type, [this](int i) { picks.push_back(i); }, [this] { ++unpicks; });
    }
    std::vector<State> States() const {
        std::vector<State> out;
        for (int i = 0; i < 4; ++i) out.push_back(popup->Button(i)->ButtonState);
        return out;
    }
    // Fires the click event directly, with no pointer touch involved.
    void Press(int i) { popup->Button(i)->_btn->onClick.Invoke(); }

    ExtraColorPopup* popup = nullptr;
    std::vector<int> picks;
    int unpicks = 0;
};

// Goes through the four states and compares every visible part of a button with a table. Locked is
// the only state that cannot be pressed, and the frame, icon and shadow of the advert appear
// together.
TEST_F(StripTest, EachStateShowsItsFramesAndInteractivity) {
    struct Row {
        State state;
        bool interactable, choose, locked, ad;
    } rows[] = {
        {State::Locked, false, false, true, false},
        {State::Unlocked, true, false, false, false},
        {State::Choosed, true, true, false, false},
        {State::WatchADToUnlock, true, false, false, true},
    };
    ExtraColorButton* b = popup->Button(1);
    for (const Row& r : rows) {
        b->Set(State::WatchADToUnlock);  // from the busiest state, so every part must change
        b->Set(r.state);
        SCOPED_TRACE(static_cast<int>(r.state));
        EXPECT_EQ(b->ButtonState, r.state);
        EXPECT_EQ(b->Interactable(), r.interactable);
        EXPECT_EQ(b->_chooseFrame->ActiveSelf(), r.choose);
        EXPECT_EQ(b->_lockedFrame->ActiveSelf(), r.locked);
        EXPECT_EQ(b->_adFrame->ActiveSelf(), r.ad);
        EXPECT_EQ(b->_adIcon->GetGameObject()->ActiveSelf(), r.ad);
        EXPECT_EQ(b->_adShadow->ActiveSelf(), r.ad);
    }
    // The advert icon pulses between 0.7 and 1 alpha.
    b->Set(State::WatchADToUnlock);
    // The two start at the opposite ends of the range, so the first sample already replaces them
    // where it should.
    float lo = 1, hi = 0;
    // Samples the alpha on each of 90 frames. The pulse has to come within 0.03 of both its ends
    // in that time, so a much slower pulse would fail here.
    for (int f = 0; f < 90; ++f) {
        harness->Step();
        float a = b->_adIcon->GetColor().a;
        lo = std::min(lo, a), hi = std::max(hi, a);
    }
    EXPECT_NEAR(lo, 0.7f, 0.03f);
    EXPECT_NEAR(hi, 1.0f, 0.03f);
}

TEST_F(StripTest, PrepareSetsButtonsFromTheWonPatterns) {
    struct Case {
        const char* what;
        std::initializer_list<int> won;
        bool unlockedOnStage;
        std::vector<State> states;
    } cases[] = {
        {"patterns 0 and 2 won",
         {0, 2},
         false,
         {State::Unlocked, State::Locked, State::Unlocked, State::WatchADToUnlock}},
        {"nothing won", {}, false, {State::Locked, State::Locked, State::Locked, State::WatchADToUnlock}},
        {"all four won", {0, 1, 2, 3}, false, {State::Unlocked, State::Unlocked, State::Unlocked, State::Unlocked}},
        // Left as it was (here: picked) once the advert unlocked it on this stage.
        {"advert unlock on this stage", {1}, true, {State::Locked, State::Unlocked, State::Locked, State::Choosed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world with fresh preferences; otherwise the patterns won in one
        // case would still be won in the next.
        TearDown();
        SetUp();
        Unlock(ExtraColorType::Green, c.won);
        Data().UnlockedExtraColorOnStage = c.unlockedOnStage;
        // Button 3 starts out picked in every case, so Prepare has to overwrite that state unless
        // the stage flag is set. With nothing won it turns into the advert offer, with all four
        // won into a plain unlocked button, and in the last case it stays picked although pattern
        // 3 is not among the won ones.
        popup->Button(3)->Choose();
        Prepare(ExtraColorType::Green);
        EXPECT_EQ(States(), c.states);
        EXPECT_EQ(popup->Type, ExtraColorType::Green);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(popup->Button(i)->_pattern->GetSprite());
            // The green channel of a written image is its index, so this proves that button i got
            // image i and not a neighbour's.
            EXPECT_EQ(popup->Button(i)->_pattern->GetSprite()->GetTexture()->GetPixel32(0, 0).g, i);  // thumbnail i
            EXPECT_EQ(popup->Button(i)->Index, i);
        }
    }
}

TEST_F(StripTest, OnePickedAtATimeAndHandlersDoNotPileUpOverStages) {
    Unlock(ExtraColorType::Green, {0, 2});
    // Even stages are Green and odd ones Blue. With the call below, Prepare runs seven times, so
    // handlers that piled up would make the single press that follows report 0 seven times instead
    // of once.
    for (int stage = 0; stage < 6; ++stage) Prepare(stage % 2 ? ExtraColorType::Blue : ExtraColorType::Green);
    Prepare(ExtraColorType::Green);

    Press(0);
    EXPECT_EQ(picks, std::vector<int>{0});
    Press(2);  // the picked 0 goes back first
    EXPECT_EQ(picks, (std::vector<int>{0, 2}));
    EXPECT_EQ(States(), (std::vector<State>{State::Unlocked, State::Locked, State::Choosed, State::WatchADToUnlock}));
    // Moving the pick from 0 to 2 reports only the new pick. The unpick handler is kept for a
    // press that leaves nothing picked, as the next one does.
    EXPECT_EQ(unpicks, 0);

    Press(2);  // unpick
    EXPECT_EQ(unpicks, 1);
    EXPECT_EQ(States(), (std::vector<State>{State::Unlocked, State::Locked, State::Unlocked, State::WatchADToUnlock}));
    Press(1);  // locked: nothing
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_EQ(unpicks, 1);

    // Locking keeps the states; unlocking makes only the non-locked buttons pressable.
    Press(0);
    // Button 0 is picked at this point, so the checks can tell a lock that only stops presses from
    // one that resets the states.
    popup->LockAllButtons();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(popup->Button(i)->Interactable()) << i;
    EXPECT_EQ(popup->Button(0)->ButtonState, State::Choosed);
    popup->UnlockAvailableButtons();
    EXPECT_EQ((std::vector<bool>{popup->Button(0)->Interactable(), popup->Button(1)->Interactable(),
                                 popup->Button(2)->Interactable(), popup->Button(3)->Interactable()}),
              (std::vector<bool>{true, false, true, true}));
}

TEST_F(StripTest, FourthPatternUnlocksOnlyAfterACompletedAdvert) {
    AnalyticsHooks::Clear();
    Prepare(ExtraColorType::Green);

    // Closed early: nothing granted, the offer stays, the sound comes back.
    Press(3);
    EXPECT_EQ(reward_test::HeldAds::RewardedShows, 1);
    // The advert stays open over these frames because nothing has called Finish(), which shows
    // that the mute lasts as long as the advert does.
    harness->Step(3);
    EXPECT_TRUE(audio->MuteMaster());
    reward_test::HeldAds::Finish(false);
    // Steps on after the callback and before the checks, so the strip has frames in which to take
    // in the result.
    harness->Step(2);
    EXPECT_FALSE(audio->MuteMaster());
    EXPECT_EQ(Status(ExtraColorType::Green, 3), ExtraColorPatternStatus::Locked);
    EXPECT_EQ(popup->Button(3)->ButtonState, State::WatchADToUnlock);
    EXPECT_FALSE(Data().UnlockedExtraColorOnStage);

    // Completed: stored, offered as a plain button, not picked.
    Press(3);
    harness->Step();
    reward_test::HeldAds::Finish(true);
    harness->Step(2);
    EXPECT_FALSE(audio->MuteMaster());
    EXPECT_EQ(Status(ExtraColorType::Green, 3), ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(popup->Button(3)->ButtonState, State::Unlocked);
    EXPECT_TRUE(Data().UnlockedExtraColorOnStage);
    EXPECT_TRUE(picks.empty());
    // Pattern 3 does not count towards the status of a colour. Patterns 0 to 2 are still locked
    // here, so Green is not complete.
    EXPECT_EQ(EC::Get_ExtraColorStatus(ExtraColorType::Green), ExtraColorStatus::NotAllPatternsUnlocked);
    // Each press logs the request and then its outcome, so the failed and the completed advert
    // make four entries. The 1 at the end of each is the placement.
    EXPECT_EQ(reward_test::AnalyticsNames(),
              (std::vector<std::string>{"LogRewardedVideo 1", "LogFailRewardedVideo 1", "LogRewardedVideo 1",
                                        "LogCompleteRewardedVideo 1"}));
    // Two adverts were shown, but only the completed one counts as watched.
    EXPECT_EQ(PrefsManager::Stats::Get_WatchedRewardedVideoCount(), 1);

    // The next stage, of another colour, offers the advert again.
    Data().UnlockedExtraColorOnStage = false;
    // The flag had to be cleared first: while it is set, Prepare leaves button 3 as it is, and
    // Blue would show the unlocked button left over from Green.
    Prepare(ExtraColorType::Blue);
    EXPECT_EQ(popup->Button(3)->ButtonState, State::WatchADToUnlock);
}

TEST_F(StripTest, AdvertThatDiesWithTheStripStillRestoresTheSound) {
    Prepare(ExtraColorType::Green);
    Press(3);
    harness->Step();
    ASSERT_TRUE(audio->MuteMaster());
    // The advert is still pending in HeldAds and neither callback has run, so the sound cannot
    // come back through the result. Hiding the strip has to lift the mute by itself, within the
    // next frame.
    popup->GetGameObject()->SetActive(false);  // the strip hides while the advert is open
    harness->Step();
    EXPECT_FALSE(audio->MuteMaster());
    reward_test::HeldAds::Finish(true);  // a late answer grants nothing and breaks nothing
    harness->Step();
    EXPECT_EQ(Status(ExtraColorType::Green, 3), ExtraColorPatternStatus::Locked);
}

// The hint appears only if a pattern was won lately, its colour is the stage's colour, something
// is unlocked in the preferences and fewer than three hints have been shown. The rows below each
// break one of these conditions, apart from the first two, which show the hint with and without
// its label.
TEST_F(StripTest, NewPatternHintRules) {
    struct Case {
        const char* what;
        int shownBefore;
        bool anyWon;
        ExtraColorType last, stage;
        bool shows, label;
    } cases[] = {
        {"first hint", 0, true, ExtraColorType::Green, ExtraColorType::Green, true, true},
        {"third hint, no label", 2, true, ExtraColorType::Green, ExtraColorType::Green, true, false},
        {"shown three times already", 3, true, ExtraColorType::Green, ExtraColorType::Green, false, false},
        {"stage of another colour", 0, true, ExtraColorType::Green, ExtraColorType::Blue, false, false},
        {"nothing won lately", 0, true, ExtraColorType::Null, ExtraColorType::Green, false, false},
        {"nothing ever won", 0, false, ExtraColorType::Green, ExtraColorType::Green, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The count is kept in the preferences, which SetUp has just made fresh, so the loop
        // brings it from zero to the number the case needs.
        for (int i = 0; i < c.shownBefore; ++i) EC::Increment_NewExtraColorFingerShowedCount();
        if (c.anyWon) Unlock(ExtraColorType::Green, {2});
        // Pattern 2 is the one won last, so button 2 is where the finger has to point.
        Data().LastUnlockedPattern = {c.last, 2};
        Data().CurrentStageExtraColorType = c.stage;
        Prepare(c.stage);
        popup->ShowFingerOnButton();
        auto* hint = popup->Hint();
        EXPECT_EQ(hint->IsShowing(), c.shows);
        EXPECT_EQ(hint->_text->ActiveSelf(), c.shows);
        EXPECT_EQ(hint->_skinsUnlockedLabel->ActiveSelf(), c.label);
        // The count goes up only when the hint really appears; a refused hint uses up none of the
        // three.
        EXPECT_EQ(EC::Get_NewExtraColorFingerShowedCount(), c.shownBefore + (c.shows ? 1 : 0));
        if (!c.shows) continue;
        engine::Vector3 at = popup->Button(2)->GetTransform()->Position();
        EXPECT_FLOAT_EQ(hint->_finger->GetTransform()->Position().x, at.x);
        EXPECT_FLOAT_EQ(hint->_text->GetTransform()->Position().y, at.y + 3);
        // Showing the hint sets the last won colour back to Null. That is what stops the second
        // call below, in the same way as in the row where nothing was won lately.
        EXPECT_EQ(Data().LastUnlockedPattern.ColorType, ExtraColorType::Null);
        popup->ShowFingerOnButton();  // once per won pattern
        EXPECT_EQ(EC::Get_NewExtraColorFingerShowedCount(), c.shownBefore + 1);
        // The hint stays up for about 3 seconds: it is still there at 2.9 and gone at 3.1.
        harness->StepSeconds(2.9);
        EXPECT_TRUE(hint->IsShowing());
        harness->StepSeconds(0.2);
        EXPECT_FALSE(hint->IsShowing());
    }
}

TEST_F(StripTest, PickingHidesTheHint) {
    Unlock(ExtraColorType::Green, {2});
    Data().LastUnlockedPattern = {ExtraColorType::Green, 2};
    Data().CurrentStageExtraColorType = ExtraColorType::Green;
    Prepare(ExtraColorType::Green);
    popup->ShowFingerOnButton();
    ASSERT_TRUE(popup->Hint()->IsShowing());
    // One press does both things: it takes the hint away and still counts as a normal pick of
    // pattern 2.
    Press(2);
    EXPECT_FALSE(popup->Hint()->IsShowing());
    EXPECT_EQ(picks, std::vector<int>{2});
}

// Each slot shows the round button five times (its back, its choose and locked frames, the
// advert's shadow and frame): the strip reads and decodes the file once, not twenty times.
TEST_F(StripTest, TheSlotsShareOneImageOfEachFile) {
    // SetUp built its strip before this file existed, so a second strip is built below to pick the
    // image up. Its size of 4 x 4 is what the loop recognises it by.
    reward_test::WritePng(root / "assets/UI/RoundButton.png", 200, 200, 200);
    engine::GameObject* canvas = engine::ui::CreateUIObject("MoreExtraColors");
    engine::GameObject* strip = engine::ui::CreateUIObject("Strip", canvas->GetTransform());
    Game::Rewards::BuildExtraColorStrip(canvas, strip->GetTransform());
    std::set<const engine::render::Texture2D*> textures;
    int uses = 0;
    // Passing true includes inactive objects, which matters because most frames are hidden in any
    // one state.
    for (auto* image : canvas->GetComponentsInChildren<engine::ui::Image>(true)) {
        const auto& sprite = image->GetSprite();
        if (!sprite || sprite->GetTexture()->Width() != 4) continue;  // the round button written above
        textures.insert(sprite->GetTexture().get());
        ++uses;
    }
    // The number of uses is checked as well, since a single texture would prove little if only a
    // few of the images had found the file.
    EXPECT_EQ(uses, 5 * ExtraColorPopup::BUTTONS_COUNT);
    // The set holds texture addresses, so images may have sprites of their own as long as the
    // pixels behind them are the same object.
    EXPECT_EQ(textures.size(), 1u);
}

}  // namespace
