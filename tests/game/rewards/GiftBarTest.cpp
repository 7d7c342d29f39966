// The stage bar, the gift bar's fill and percentage, the gift's opening sequence, and
// the greyed multiple-fill button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/rewards/ProgressBar.h"

using namespace Game::Rewards;
using engine::GameObject;
using engine::ui::CreateUIObject;

namespace {

// Puts the component on a new UI child of `parent`. The fixture uses it to wire the components'
// fields by hand, so these tests need no built scene.
template <typename T>
T* Add(const std::string& name, GameObject* parent) {
    return CreateUIObject(name, parent->GetTransform())->AddComponent<T>();
}
engine::ui::RectTransform* Rect(const std::string& name, GameObject* parent) {
    return engine::ui::GetRect(CreateUIObject(name, parent->GetTransform()));
}

// Holds one gift and one level bar under a common root, joined through `bar->_gift`, so that
// filling the bar can bring up the gift the test then inspects. The harness gets a step of 1/60 s,
// which is why the time tolerances below are written as fractions of 60.
struct Rewards : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's saved
    // values.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bui-rewards-" + std::to_string(getpid()));
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    GameObject* root = nullptr;
    LevelProgressBar* bar = nullptr;
    Gift* gift = nullptr;

    void SetUp() override {
        // The folder has to exist before the prefs open on it, and the prefs have to be open
        // before a test stores a free-gift count.
        std::filesystem::create_directories(dir);
        engine::io::ProtectedPrefs::Open(dir);
        root = CreateUIObject("Success");
        GameObject* giftObject = CreateUIObject("Gift", root->GetTransform());
        gift = giftObject->AddComponent<Gift>();
        gift->_giftRectTransform = Rect("Box", giftObject);
        // Lid, bottom and spray hang under the box, so scaling the box carries all three; the
        // no-thanks test can therefore check the box's scale alone.
        gift->_giftTop = Rect("Top", gift->_giftRectTransform->GetGameObject());
        gift->_giftBot = Rect("Bot", gift->_giftRectTransform->GetGameObject());
        gift->_sprayObject = Rect("Spray", gift->_giftRectTransform->GetGameObject());
        gift->_backgroundGroup = CreateUIObject("Background", giftObject->GetTransform());
        gift->_background = Add<engine::ui::CanvasGroup>("Dim", gift->_backgroundGroup);
        gift->_backgroundLight = Add<engine::ui::CanvasGroup>("Light", gift->_backgroundGroup);
        gift->_specialColorText = Add<engine::ui::CanvasGroup>("Caption", gift->_backgroundGroup);
        gift->_getItButton = Rect("GetIt", giftObject);
        gift->_getItAdImage = Add<engine::ui::Image>("Ad", gift->_getItButton->GetGameObject());
        gift->_getItText = Add<engine::ui::Text>("Label", gift->_getItButton->GetGameObject());
        gift->_noThanksButton = Rect("NoThanks", giftObject);
        bar = Add<LevelProgressBar>("Bar", root);
        bar->_fill = Add<engine::ui::Image>("Fill", bar->GetGameObject());
        bar->_percentFillAmount = Add<engine::ui::Text>("Percent", bar->GetGameObject());
        bar->_gift = gift;
    }
    void TearDown() override {
        // Closed before the folder is deleted, so the store is not left open on files that are
        // gone.
        engine::io::ProtectedPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::string Percent() const { return bar->_percentFillAmount->GetText(); }
    bool BackgroundOn() const { return gift->_backgroundGroup->ActiveSelf(); }
    // Reads the object's own switch, so a hidden parent does not turn the answer false.
    bool Shown(engine::ui::RectTransform* r) const { return r->GetGameObject()->ActiveSelf(); }
};

// Fill and text part only above 1: a value of 1.2 stops the image at 1.0 while the label reads
// 120%.
TEST_F(Rewards, ForceValueClampsTheFillButNotThePercentage) {
    struct Case {
        float value, fill;
        const char* text;
    };
    for (Case c : {Case{0.3f, 0.3f, "30%"}, Case{1.2f, 1.0f, "120%"}, Case{0.0f, 0.0f, "0%"}}) {
        bar->ForceValue(c.value);
        EXPECT_FLOAT_EQ(bar->_fill->GetFillAmount(), c.fill);
        EXPECT_EQ(Percent(), c.text);
    }
}

// Sixty steps cover one second, twice the expected count, so the samples include both the climb
// from 30 to 40 and the rest at the end, and a second completion in that time would be noticed.
TEST_F(Rewards, APartialFillCountsUpInHalfASecondThenDropsTheBackground) {
    gift->Prepare();
    int completions = 0;
    std::vector<int> shown;
    double start = engine::Time::TimePrecise(), doneAt = -1;
    bar->Show(0.3f, 0.4f, nullptr, [&] {
        ++completions;
        doneAt = engine::Time::TimePrecise();
    });
    EXPECT_TRUE(BackgroundOn());
    for (int i = 0; i < 60; ++i) {
        // Read before each step, so the first sample is the text as `Show` leaves it, before a
        // frame has run.
        shown.push_back(std::stoi(Percent()));
        h.Step();
    }
    EXPECT_EQ(completions, 1);
    // The tolerance is two and a half frames, about 0.042 s. `doneAt` starts at -1, so a callback
    // that does not run gives a negative difference and fails here too.
    EXPECT_NEAR(doneAt - start, 0.5, 2.5 / 60.0);
    EXPECT_EQ(Percent(), "40%");
    EXPECT_FLOAT_EQ(bar->_fill->GetFillAmount(), 0.4f);
    EXPECT_FALSE(BackgroundOn());
    // Equal neighbours pass: ten percentage points over about thirty frames keep each number up
    // for several samples. Only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(shown.front(), 30);
    EXPECT_LE(shown.back(), 40);
}

// Reaching 1.0 takes a different path from a partial fill: the background stays on, the gift comes
// up and the bar's completion callback is held back. The stored free-gift count decides the
// buttons: with 0 there is neither ad icon nor no-thanks button, with 1 there are both.
TEST_F(Rewards, AFullBarShowsTheGiftAndLeavesCompletionToItsButtons) {
    struct Case {
        int freeGifts;
        bool adIcon, noThanks;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.freeGifts);
        PrefsManager::Stats::Set_FreeGiftCount(c.freeGifts);
        // Both cases use the same gift, so it is switched off and on and prepared again to keep
        // the first case's buttons out of the second.
        gift->GetGameObject()->SetActive(false);
        gift->GetGameObject()->SetActive(true);
        gift->Prepare();
        int completions = 0;
        bar->Show(0.9f, 1.0f, nullptr, [&] { ++completions; });
        h.StepSeconds(0.6);
        EXPECT_FLOAT_EQ(bar->_fill->GetFillAmount(), 1.0f);
        EXPECT_EQ(Percent(), "100%");
        EXPECT_TRUE(BackgroundOn());
        h.StepSeconds(0.6);  // the box has grown: the get-it button is up
        EXPECT_TRUE(Shown(gift->_getItButton));
        EXPECT_EQ(gift->_getItAdImage->GetGameObject()->ActiveSelf(), c.adIcon);
        // About 4.7 s after `Show`, late enough for the no-thanks button to have appeared and
        // grown to full size when the case has one.
        h.StepSeconds(3.5);
        EXPECT_EQ(Shown(gift->_noThanksButton), c.noThanks);
        if (c.noThanks) {
            EXPECT_NEAR(gift->_noThanksButton->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
        }
        EXPECT_EQ(completions, 0);
    }
}

// Checks the sequence at points measured from the button press. The waits add up to 0.35 + 1.1 +
// 1.0 + 3.5 = 5.95 s, six frames beyond the expected end at 5.85 s, so changing one wait shifts
// every later check.
TEST_F(Rewards, OpeningTheGiftEndsAfter5_85sWithTheBackgroundOff) {
    PrefsManager::Stats::Set_FreeGiftCount(1);
    gift->Prepare();
    gift->ShowGift(nullptr);
    h.StepSeconds(1.0);
    double start = engine::Time::TimePrecise(), doneAt = -1;
    // Taken after the gift has come up but before the press, since the lid's later position is
    // checked as a distance from here.
    float lidY = gift->_giftTop->AnchoredPosition().y;
    gift->OnGetItButton([&] { doneAt = engine::Time::TimePrecise(); });
    h.StepSeconds(0.35);
    EXPECT_FALSE(Shown(gift->_getItButton));
    h.StepSeconds(1.1);  // 1.45 s: the lid is off
    EXPECT_NEAR(gift->_giftTop->AnchoredPosition().y, lidY + 125.0f, 0.5f);
    // The bottom is also measured from the lid's starting height, so this line holds only while
    // both parts start at the same y.
    EXPECT_NEAR(gift->_giftBot->AnchoredPosition().y, lidY - 150.0f, 0.5f);
    h.StepSeconds(1.0);  // 2.45 s: the can is out
    EXPECT_NEAR(gift->_sprayObject->AnchoredPosition().y, 100.0f, 0.5f);
    EXPECT_NEAR(gift->_sprayObject->GetTransform()->LocalScale().x, 1.2f, 1e-3f);
    EXPECT_TRUE(BackgroundOn());
    h.StepSeconds(3.5);
    EXPECT_NEAR(doneAt - start, 5.85, 1.5 / 60.0);
    EXPECT_FALSE(BackgroundOn());
}

// Declining closes everything within 0.4 s: both buttons go, the box shrinks to zero and the
// background is switched off. The 4 s wait lets the offer come up first.
TEST_F(Rewards, NoThanksShrinksTheGiftAwayUnopened) {
    PrefsManager::Stats::Set_FreeGiftCount(1);
    gift->Prepare();
    gift->ShowGift(nullptr);
    h.StepSeconds(4.0);
    gift->OnNoThanksButton();
    h.StepSeconds(0.4);
    EXPECT_FALSE(Shown(gift->_getItButton));
    EXPECT_FALSE(Shown(gift->_noThanksButton));
    EXPECT_FLOAT_EQ(gift->_giftRectTransform->GetTransform()->LocalScale().x, 0.0f);
    EXPECT_FALSE(BackgroundOn());
}

TEST_F(Rewards, StageBarTextFillAndFullFill) {
    auto* stage = Add<ProgressBar>("Stage", root);
    stage->_fill = Add<engine::ui::Image>("Fill", stage->GetGameObject());
    stage->_bottomShadowFill = Add<engine::ui::Image>("Shadow", stage->GetGameObject());
    stage->_stageText = Add<engine::ui::Text>("Text", stage->GetGameObject());
    stage->SetStageText(3, 7);
    EXPECT_EQ(stage->_stageText->GetText(), "3/7");
    stage->ForceValue(0);
    // The second call comes while the first fill is still running; ending at 0.6 on both images
    // shows that the earlier fill no longer writes to them.
    stage->SetFill(0.5f);
    stage->SetFill(0.6f);  // replaces the running fill
    h.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(stage->Fill(), 0.6f);
    EXPECT_FLOAT_EQ(stage->_bottomShadowFill->GetFillAmount(), 0.6f);
    // `UpdateFill` leaves the shadow where the last `SetFill` put it, so the shadow still reads
    // 0.6 after a value of 0.2.
    stage->UpdateFill(0.2f);
    EXPECT_FLOAT_EQ(stage->_bottomShadowFill->GetFillAmount(), 0.6f);
    bool done = false;
    stage->FullFill([&] { done = true; });
    h.StepSeconds(0.25);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(stage->Fill(), 1.0f);
}

// The grey state is a tint of 0.75 at half alpha, checked on the ad image; switching back is
// checked on the label, which must return to plain white.
TEST_F(Rewards, MultipleFillButtonGreysOutWhenNotInteractable) {
    auto* m = Add<MultipleFillBarButton>("Multi", root);
    m->_button = m->GetGameObject()->AddComponent<engine::ui::Button>();
    m->_text = Add<engine::ui::Text>("Text", m->GetGameObject());
    m->_adImage = Add<engine::ui::Image>("Ad", m->GetGameObject());
    m->SetInteractable(false);
    EXPECT_FALSE(m->_button->Interactable());
    EXPECT_EQ(m->_adImage->GetColor(), engine::Color(0.75f, 0.75f, 0.75f, 0.5f));
    m->SetInteractable(true);
    EXPECT_TRUE(m->_button->Interactable());
    EXPECT_EQ(m->_text->GetColor(), engine::Color::White());
}

}  // namespace
