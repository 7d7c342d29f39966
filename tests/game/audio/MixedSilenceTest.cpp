// The player's sound and music switches judged by what the mixer really puts out (the
// null device's recorded mix) through the shipped scene: a first level played from the
// launch through its stage ends and peels, a settings popup opened and closed, the
// success screen with its bar and gift, and the gift taken.
#include "tests/game/states/FlowFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"

using namespace flow_test;

namespace {

class MixedSilenceTest : public FlowTest {
protected:
    engine::NullAudioDevice& Device() {
        engine::NullAudioDevice* device = engine::AudioSystem::Get().GetNullDevice();
        EXPECT_NE(device, nullptr);
        return *device;
    }
    size_t Recorded() { return Device().Recorded().size(); }
    // The loudest sample mixed between two points of the recording.
    float Peak(size_t from, size_t to) {
        const auto& mix = Device().Recorded();
        float peak = 0.0f;
        for (size_t i = from; i < std::min(to, mix.size()); ++i) peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    }
    void Tap(BUI::UIMasterCanvas* master, const std::string& path) {
        engine::Transform* t = master->GetTransform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        TapObject(t->GetGameObject());
        harness->StepSeconds(1.2);
    }
};

constexpr float SILENT = 1e-6f;

struct Switches {
    bool soundOff, musicOff;
};

class MixedSilenceCase : public MixedSilenceTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(MixedSilenceCase, ThroughALevelItsSuccessAndTheGift) {
    const Switches c = GetParam();
    PrefsManager::Audio::Set_SoundMute(c.soundOff ? 1 : 0);
    PrefsManager::Audio::Set_MusicMute(c.musicOff ? 1 : 0);
    // The bar is one level short of full: this level's success brings the gift in.
    PrefsManager::LevelProgressBar::Set_Fill(90.0f);

    // Recorded from before the scene wakes, so the launch itself is heard.
    harness.reset();
    engine::Resources::UnloadAll();
    harness = std::make_unique<engine::app::Harness>(360, 780);  // small: what is heard is checked
    Device().StartRecording();
    ASSERT_TRUE(harness->LoadScene("Main"));
    harness->StepSeconds(1.5);
    Tap(UI()->MasterCanvas(), "Gameplay/SettingsButton");
    Tap(UI()->PopupsCanvas(), "Settings/Panel/Back");
    PlayLevel();
    const size_t played = Recorded();

    // The music has faded out with the finished picture; what follows is sound
    // effects only: the bar, the gift coming in, its button and its opening.
    harness->StepSeconds(0.5);
    const size_t successFrom = Recorded();
    auto* gift = SuccessView()->LevelProgressBar()->GetGift();
    ASSERT_TRUE(harness->StepUntil([gift] { return gift->_getItButton->GetGameObject()->ActiveInHierarchy(); }, 8.0));
    harness->StepSeconds(1.0);
    TapObject(gift->_getItButton->GetGameObject());
    harness->StepSeconds(2.5);
    const size_t end = Recorded();
    ASSERT_GT(end, successFrom);
    EXPECT_EQ(PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 1) << "the gift was not taken";

    if (c.soundOff && c.musicOff) {
        EXPECT_LT(Peak(0, end), SILENT) << "something plays with sound and music off";
    } else if (c.soundOff) {
        EXPECT_GT(Peak(0, played), 0.01f) << "the music is not heard";
        EXPECT_LT(Peak(successFrom, end), SILENT) << "a sound effect plays with sound off";
    } else {
        // The same stretch does hold sound effects when sound is on.
        EXPECT_GT(Peak(successFrom, end), 0.01f);
    }
    Device().StopRecording();
}

const Switches SETTINGS[] = {{true, true}, {true, false}, {false, false}};
std::string SwitchesName(const ::testing::TestParamInfo<Switches>& info) {
    return std::string(info.param.soundOff ? "SoundOff" : "SoundOn") + (info.param.musicOff ? "_MusicOff" : "_MusicOn");
}
INSTANTIATE_TEST_SUITE_P(Switches, MixedSilenceCase, ::testing::ValuesIn(SETTINGS), SwitchesName);

}  // namespace
