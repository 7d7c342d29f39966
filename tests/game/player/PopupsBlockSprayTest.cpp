// Touches on a popup opened during play stay on the popup: through the shipped scene, a
// drag across the settings popup, the level select or the privacy consent (and a press
// on its "ACCEPT ALL") sprays no paint and leaves the stage bar where it was.
#include "tests/game/states/FlowFixture.h"

#include "game/menus/GDPRPopup.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/rewards/ProgressBar.h"
#include "game/ui/screens/GameplayViewController.h"

using namespace flow_test;

namespace {

class PopupsBlockSprayTest : public FlowTest {
protected:
    void TearDown() override {
        platform::mediation::MediationSdk::SetDefaultSettings({});
        FlowTest::TearDown();
    }
    int ActiveBlobs() {
        int n = 0;
        auto* pooler = Game::Core::GameEngine::ObjectPooler();
        for (auto& blob : pooler->PoolDictionary[Game::Gameplay::Paint::ObjectPooler::PAINT_MASK_TAG])
            n += blob && blob->ActiveSelf();
        return n;
    }
    float StageBar() {
        auto* view = UI()->MasterCanvas()->GetGameObject()->GetComponentInChildren<Game::UI::GameplayViewController>(
            true);
        return view->LevelProgressBar()->Fill();
    }
    engine::GameObject* Control(BUI::UIMasterCanvas* master, const std::string& path) {
        engine::Transform* t = master->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject() : nullptr;
    }
    void Tap(BUI::UIMasterCanvas* master, const std::string& path) {
        if (engine::GameObject* go = Control(master, path)) TapObject(go);
        harness->StepSeconds(1.2);
    }
    // A drag across the canvas, left to right through its middle, and a moment to measure.
    void DragAcrossCanvas() {
        const auto canvas = Paint()->Canvas();
        const engine::Vector3 c = canvas.CanvasCenterPosition;
        engine::Vector2 from = ScreenOf({canvas.CanvasMinPosition.x + 1, c.y - 1, 0});
        engine::Vector2 to = ScreenOf({canvas.CanvasMaxPosition.x - 1, c.y - 1, 0});
        harness->Drag(from.x, from.y, to.x, to.y, 0.6);
        harness->StepSeconds(0.5);
    }
};

TEST_F(PopupsBlockSprayTest, NothingIsSprayedThroughAPopup) {
    struct Case {
        const char* popup;
        bool consentApplies;
    };
    for (const Case& c : {Case{"Settings", false}, Case{"LevelSelect", false}, Case{"GDPR", true}}) {
        SCOPED_TRACE(c.popup);
        TearDown();
        SetUp();
        platform::mediation::MediationSettings mediation;
        mediation.InitDelay = 0.1f;
        if (c.consentApplies) mediation.ConsentDialog = platform::mediation::ConsentDialogState::Applies;
        platform::mediation::MediationSdk::SetDefaultSettings(mediation);
        LaunchAndPin();
        harness->StepSeconds(1.0);
        if (std::string(c.popup) == "Settings") {
            Tap(UI()->MasterCanvas(), "Gameplay/SettingsButton");
            ASSERT_EQ(Visible(UI()->PopupsCanvas()), "Settings");
        } else if (std::string(c.popup) == "LevelSelect") {
            Tap(UI()->MasterCanvas(), "Gameplay/SettingsButton");
            Tap(UI()->PopupsCanvas(), "Settings/Panel/Levels");
            ASSERT_EQ(Visible(UI()->MasterCanvas()), "LevelSelect");
        } else {
            // The start-up consent check opened it on its first page.
            ASSERT_EQ(Visible(UI()->GDPRCanvas()), "GDPR");
        }
        ASSERT_TRUE(Player()->AllowInput);
        const float bar = StageBar();
        DragAcrossCanvas();
        EXPECT_EQ(ActiveBlobs(), 0) << "paint sprayed through the popup";
        if (std::string(c.popup) == "GDPR") {
            Tap(UI()->GDPRCanvas(), "GDPR/Panel/Page0/Accept");
            EXPECT_EQ(ActiveBlobs(), 0) << "the press on ACCEPT ALL sprayed paint";
            harness->StepSeconds(1.0);
            EXPECT_EQ(Visible(UI()->GDPRCanvas()), "");
        }
        EXPECT_FLOAT_EQ(StageBar(), bar);

        // With the popup gone the same drag paints: the checks above could fail.
        UI()->HidePopups();
        UI()->Show("Gameplay");
        harness->StepSeconds(1.0);
        DragAcrossCanvas();
        EXPECT_GT(ActiveBlobs(), 0);
    }
}

}  // namespace
