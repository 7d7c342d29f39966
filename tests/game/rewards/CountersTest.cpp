// The result widgets: stars filling one after another and the count-up texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/rewards/CoinsCounter.h"
#include "game/rewards/StarsView.h"
#include "game/rewards/TimeDisplay.h"

using namespace Game::Rewards;
using engine::GameObject;

namespace {

// Runs the widgets at 60 frames a second without a scene, on objects built by hand. The harness is
// declared before root because members are created in that order, so it is already up when the
// first object is made. Tests fill in a widget's references, call Setup, then step frames and read
// back scales, texts and callbacks.
struct Widgets : ::testing::Test {
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    GameObject* root = engine::ui::CreateUIObject("Results");
    // Each call adds another view with its own stars to the same root, so a test can go through
    // several sizes. Setup comes last, when the fills and the star list are in place.
    StarsView* MakeStars(int n) {
        auto* view = root->AddComponent<StarsView>();
        for (int i = 0; i < n; ++i) {
            GameObject* s = engine::ui::CreateUIObject("Star" + std::to_string(i), root->GetTransform());
            auto* star = s->AddComponent<Star>();
            star->_fill = engine::ui::CreateUIObject("Fill", s->GetTransform())->GetTransform();
            view->_stars.push_back(star);
        }
        view->Setup();
        return view;
    }
};

TEST_F(Widgets, StarsFillInTurnAndTheViewCompletesAfterHalfASecond) {
    // Stars start a sixth of a second apart, which is ten frames here.
    struct Case {
        int stars, value;
        std::vector<double> fillStarts;
    };
    const Case cases[] = {
        {3, 3, {0.0, 1.0 / 6.0, 2.0 / 6.0}},
        {2, 3, {0.0, 1.0 / 6.0}},  // more than the view has: only the existing stars fill
    };
    for (const Case& c : cases) {
        StarsView* view = MakeStars(c.stars);
        std::vector<double> started(c.stars, -1);
        double start = engine::Time::TimePrecise(), doneAt = -1;
        view->Animate(c.value, [&] { doneAt = engine::Time::TimePrecise(); });
        // 60 frames are one second, twice the longest run. The scale is read before each step, and
        // -1 marks a star not yet seen filling.
        for (int f = 0; f < 60; ++f) {
            for (int i = 0; i < c.stars; ++i)
                if (started[i] < 0 && view->_stars[i]->_fill->LocalScale().x > 0)
                    started[i] = engine::Time::TimePrecise() - start;
            h.Step();
        }
        for (int i = 0; i < c.stars; ++i) {
            // A tween made in a frame moves from the next one on.
            EXPECT_NEAR(started[i], c.fillStarts[i] + 1.0 / 60.0, 1.5 / 60.0) << i;
            EXPECT_FLOAT_EQ(view->_stars[i]->_fill->LocalScale().x, 1.0f);
        }
        // The view is done a sixth of a second after its last star starts: 3 * 1/6 = 0.5 s for
        // three stars, 2/6 s when only two exist.
        EXPECT_NEAR(doneAt - start, c.stars == c.value ? 0.5 : 2.0 / 6.0, 1.5 / 60.0);
    }
    StarsView* none = MakeStars(1);
    bool called = false;
    // With nothing to fill, the callback runs inside Animate itself; no frame is stepped before
    // the check.
    none->Animate(0, [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(Widgets, CoinCounterEndsOnItsValueAndNeverOvershoots) {
    auto* coins = root->AddComponent<CoinsCounter>();
    coins->_text = engine::ui::CreateUIObject("Coins", root->GetTransform())->AddComponent<engine::ui::Text>();
    coins->Setup();
    EXPECT_EQ(coins->_text->GetText(), "COINS: 0");
    bool done = false;
    coins->Animate(50, [&] { done = true; });
    // Starts below zero so that the first reading, which may be 0, passes the check that the count
    // never falls.
    int last = -1;
    for (int i = 0; i < 30 && !done; ++i) {
        // Skips the seven characters of "COINS: " to reach the number.
        int n = std::stoi(coins->_text->GetText().substr(7));
        EXPECT_LE(n, 50);
        EXPECT_GE(n, last);
        last = n;
        h.Step();
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(coins->_text->GetText(), "COINS: 50");
}

TEST_F(Widgets, TimeDisplayFormatsMinutesAndSeconds) {
    auto* time = root->AddComponent<TimeDisplay>();
    time->_timeText = engine::ui::CreateUIObject("Time", root->GetTransform())->AddComponent<engine::ui::Text>();
    time->Setup();
    EXPECT_EQ(time->_timeText->GetText(), "TIME: 00:00");
    time->UpdateTimeText(3, 7);
    EXPECT_EQ(time->_timeText->GetText(), "TIME: 03:07");
    EXPECT_EQ(TimeDisplay::GetTimePartText(12), "12");
    bool done = false;
    // 605 s is 10 * 60 + 5, hence 10:05. Both parts are padded to two digits.
    time->Animate(605, [&] { done = true; });
    h.StepSeconds(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(time->_timeText->GetText(), "TIME: 10:05");
}

}  // namespace
