// Every button of every popup page the shipped scene holds, pressed as a finger would,
// with the baked content (its click sound included): none logs an error, and each clicks
// through its master canvas (elements under pages that start hidden once had none).
#include "tests/game/states/FlowFixture.h"

#include <functional>

#include "game/menus/GDPRPopup.h"
#include "game/menus/RateAppPopup.h"
#include "game/menus/SettingsPopup.h"
#include "game/rewards/daily/DailyRewardPopup.h"
#include "game/ui/framework/UIButton.h"

namespace {

using namespace flow_test;

class PopupButtonsTest : public FlowTest {
protected:
    struct Page {
        std::string name;
        bool consent;                               // on the consent master canvas, else on the popups one
        std::function<engine::GameObject*()> open;  // opens the page, returns its root
    };
    std::vector<Page> Pages() {
        std::vector<Page> pages = {
            {"Settings", false,
             [this] {
                 Engine()->shouldShowPrivacyButton = true;  // its privacy button shows too
                 return UI()->ShowPopup<Game::Menus::SettingsPopup>("Settings")->GetGameObject();
             }},
            {"RateApp", false,
             [this] { return UI()->ShowPopup<Game::Menus::RateAppPopup>("RateApp")->GetGameObject(); }},
            {"DailyReward", false,
             [this] { return UI()->ShowPopup<Game::Rewards::DailyRewardPopup>("DailyReward")->GetGameObject(); }},
        };
        for (int p = 0; p < Game::Menus::GDPRPopup::PAGE_COUNT; ++p)
            pages.push_back({"GDPR page " + std::to_string(p), true, [this, p]() -> engine::GameObject* {
                                 auto* gdpr = UI()->ShowGDPR<Game::Menus::GDPRPopup>("GDPR");
                                 gdpr->ShowPage(p);
                                 return gdpr->_gdprWindows[static_cast<size_t>(p)].Get();
                             }});
        return pages;
    }
    // Game time passes undrawn but for its last frame, which lays out what a tap finds.
    void Settle(double seconds) {
        harness->StepSeconds(seconds - harness->Dt(), engine::app::Harness::Frames::Undrawn);
        harness->Step();
    }
    // The page opened afresh, settled, with the buttons a player can see on it.
    std::vector<BUI::UIButton*> Open(const Page& page) {
        Launch();
        Settle(1.0);
        engine::GameObject* root = page.open();
        Settle(1.2);
        std::vector<BUI::UIButton*> out;
        for (auto* b : root->GetComponentsInChildren<BUI::UIButton>(false))
            if (b->GetGameObject()->ActiveInHierarchy()) out.push_back(b);
        return out;
    }
};

// One case a page, so that the pages' fresh launches go side by side.
class PopupPageButtonsTest : public PopupButtonsTest, public ::testing::WithParamInterface<int> {};

TEST_P(PopupPageButtonsTest, EveryButtonPressesWithoutAnError) {
    PrefsManager::Level::Set_MaxReachedLevelIndex(3);
    const std::vector<Page> pages = Pages();
    ASSERT_LT(static_cast<size_t>(GetParam()), pages.size());
    const Page& page = pages[static_cast<size_t>(GetParam())];
    const size_t count = Open(page).size();
    EXPECT_GT(count, 0u) << page.name;
    for (size_t i = 0; i < count; ++i) {
        // Each press in a fresh launch: the one before may have closed the page or left
        // the level.
        std::vector<BUI::UIButton*> buttons = Open(page);
        ASSERT_EQ(buttons.size(), count) << page.name;
        BUI::UIButton* button = buttons[i];
        SCOPED_TRACE(page.name + ": " + button->GetGameObject()->name);
        BUI::UIMasterCanvas* master = page.consent ? UI()->GDPRCanvas() : UI()->PopupsCanvas();
        master->AudioSource->SetClip(nullptr);
        harness->Logs().Clear();
        TapObject(button->GetGameObject());
        harness->Step(2);
        ASSERT_TRUE(button->OnClickAudioClip) << "the baked click sound is missing";
        EXPECT_EQ(master->AudioSource->Clip(), button->OnClickAudioClip) << "no click";
        Settle(1.5);
        for (const auto& line : harness->Logs().Lines())
            if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.message;
    }
}

// Settings, rating prompt, daily gift, then the consent popup's pages.
INSTANTIATE_TEST_SUITE_P(Pages, PopupPageButtonsTest, ::testing::Range(0, 3 + Game::Menus::GDPRPopup::PAGE_COUNT));

}  // namespace
