// The analytics as the shipped scene carries them: the attribution SDK started by its
// wrapper, the hooks reached through the engine component, and the start-of-game event
// 3 s after the mediation SDK is ready.
#include "tests/game/states/FlowFixture.h"

#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/platform/AnalyticsHooks.h"
#include "game/platform/attribution/AttributionSdk.h"
#include "game/platform/mediation/MediationSdk.h"

using namespace flow_test;
using Game::Core::GameEngine;

namespace {

class AnalyticsInSceneTest : public FlowTest {
protected:
    void TearDown() override {
        platform::mediation::MediationSdk::SetDefaultSettings({});
        FlowTest::TearDown();
    }
    static int Hooked(const std::string& name) {
        int n = 0;
        for (const auto& call : AnalyticsHooks::Calls()) n += call.sdk == "FacebookAnalytics" && call.name == name;
        return n;
    }
};

TEST_F(AnalyticsInSceneTest, TheSceneStartsTheAnalyticsAndSendsTheStartOfGame) {
    AnalyticsHooks::Clear();
    platform::mediation::MediationSettings mediation;
    mediation.InitDelay = 0.5f;
    platform::mediation::MediationSdk::SetDefaultSettings(mediation);
    Launch();
    ASSERT_NE(GameEngine::AdjustAnalytics(), nullptr);
    ASSERT_NE(GameEngine::FacebookAnalytics(), nullptr);
    ASSERT_NE(GameEngine::AppsFlyerAnalytics(), nullptr);
    EXPECT_TRUE(platform::attribution::AttributionSdk::IsStarted());
    EXPECT_EQ(Hooked("LogStartLevel"), 1);  // the first level, entered at start

    harness->StepSeconds(0.5 + 2.8);
    EXPECT_EQ(Hooked("LogStartGame"), 0) << "sent before 3 s had passed";
    harness->StepSeconds(0.5);
    EXPECT_EQ(Hooked("LogStartGame"), 1);
}

}  // namespace
