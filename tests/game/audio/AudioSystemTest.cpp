// The game's audio switches on the engine mixer (null device), the music fades, the
// settings switches and the vibration switch, through a launch of the real scene.
#include "SpineFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioButton.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/HapticFeedback.h"
#include "game/audio/PlayAudioOnEnable.h"
#include "game/audio/VibrationButton.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"

using namespace spine_test;
using Game::Audio::AudioSystem;

namespace {

// Drives the game's audio system in a launched scene and checks its effects on the mixer's
// volumes, the stored settings, the settings switches, the music source and the recorded haptic
// calls. LaunchGame comes first in each test and fetches the audio system and its music source,
// which the test then uses directly. Frames are stepped by hand, so fades and clip ends fall at
// known times. Tone supplies a generated clip where a test needs something to play.
std::shared_ptr<engine::AudioClip> Tone(float seconds = 2.0f) {
    // One channel at 48000 samples a second: 2 s makes 96000 samples, all at the same level.
    std::vector<float> s(static_cast<size_t>(48000 * seconds), 0.25f);
    return engine::AudioClip::Create("tone", 1, 48000, std::move(s));
}

}  // namespace

// Holds pointers into the launched scene. They are set by LaunchGame only, so after a plain Launch
// they still refer to the earlier scene.
class AudioTest : public SpineTest {
protected:
    void LaunchGame() {
        Launch();
        audio = Game::Core::GameEngine::AudioSystem();
        ASSERT_NE(audio, nullptr);
        music = audio->_musicAudioSource.Get();
        ASSERT_NE(music, nullptr);
    }
    float Db(const char* parameter) {
        // A starting value that no test expects, so a parameter that was not read cannot pass for
        // 0 or -80.
        float v = 1234;
        EXPECT_TRUE(engine::AudioSystem::Get().Mixer().GetFloat(parameter, v));
        return v;
    }
    AudioSystem* audio = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(AudioTest, StoredMutesAreAppliedAtStartAndEveryChangeReachesTheMixer) {
    // Stored before the launch, because the test is about what the audio system reads as it
    // starts.
    PrefsManager::Audio::Set_MusicMute(2);  // an older store's value still counts as muted
    LaunchGame();
    EXPECT_FLOAT_EQ(Db("volume_master"), 0);
    // In the mixer 0 dB is full volume and -80 dB stands for muted.
    EXPECT_FLOAT_EQ(Db("volume_music"), -80);
    EXPECT_FLOAT_EQ(Db("volume_sfx"), 0);
    EXPECT_TRUE(audio->MuteMusic());
    // The scene gives the audio system the settings popup's switches.
    EXPECT_FALSE(harness->Logs().Contains("Settings buttons are not defined!", engine::LogLevel::Warning));

    struct Case {
        bool master, music, sfx;
    };
    // Each switch is both on and off somewhere in the list, in differing combinations, so a switch
    // that moved another's volume would show.
    for (const Case& c :
         {Case{true, false, false}, Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        audio->SetMuteMaster(c.master);
        audio->SetMuteMusic(c.music);
        audio->SetMuteSFX(c.sfx);
        EXPECT_FLOAT_EQ(Db("volume_master"), c.master ? -80 : 0);
        EXPECT_FLOAT_EQ(Db("volume_music"), c.music ? -80 : 0);
        EXPECT_FLOAT_EQ(Db("volume_sfx"), c.sfx ? -80 : 0);
        // Changes are stored as 1 or 0, so the 2 set at the start does not last beyond the first
        // case. The master mute has no stored value to check.
        EXPECT_EQ(PrefsManager::Audio::Get_MusicMute(), c.music ? 1 : 0);
        EXPECT_EQ(PrefsManager::Audio::Get_SoundMute(), c.sfx ? 1 : 0);
    }
}

TEST_F(AudioTest, AnAdvertEndingRestoresMasterButNotTheMutedMusic) {
    LaunchGame();
    // The music is muted before the master, so lifting the master mute has a separate mute to
    // leave alone.
    audio->SetMuteMusic(true);
    audio->SetMuteMaster(true);
    EXPECT_FLOAT_EQ(Db("volume_master"), -80);
    audio->SetMuteMaster(false);
    EXPECT_FLOAT_EQ(Db("volume_master"), 0);
    EXPECT_FLOAT_EQ(Db("volume_music"), -80);
    // The master mute lives only as long as the process.
    Launch();
    // Asks the engine again, since audio still points at the system of the previous launch. The
    // music mute was stored and so outlives it.
    EXPECT_FALSE(Game::Core::GameEngine::AudioSystem()->MuteMaster());
    EXPECT_FLOAT_EQ(Db("volume_master"), 0);
    EXPECT_FLOAT_EQ(Db("volume_music"), -80);
}

TEST_F(AudioTest, SettingsSwitchesFollowTheMutes) {
    LaunchGame();
    auto* popup = engine::GameObject::Create("Settings");
    // Builds a switch with On and Off child objects; which of the two is active shows its state.
    auto makeSwitch = [&](const char* name) {
        auto* go = engine::GameObject::Create(name, popup->GetTransform());
        auto* button = go->AddComponent<Game::Audio::AudioButton>();
        button->_toggleSwitch = true;
        button->_on.Reset(engine::GameObject::Create("On", go->GetTransform()));
        button->_off.Reset(engine::GameObject::Create("Off", go->GetTransform()));
        return button;
    };
    auto* musicSwitch = makeSwitch("Music");
    auto* sfxSwitch = makeSwitch("Sound");
    // Replaces the scene's own switches with the two made here, whose parts the test can inspect.
    audio->_settings_MusicButton.Reset(musicSwitch);
    audio->_settings_SfxButton.Reset(sfxSwitch);
    // Drops the launch's messages, so the check below sees only what the mute changes log.
    harness->Logs().Clear();

    audio->SetMuteMusic(true);
    EXPECT_TRUE(musicSwitch->IsMuted());
    EXPECT_TRUE(musicSwitch->_off->ActiveSelf());
    EXPECT_FALSE(musicSwitch->_on->ActiveSelf());
    // Only the music was muted, yet the sound switch must show its own state too: On active and
    // not muted.
    EXPECT_FALSE(sfxSwitch->IsMuted());
    EXPECT_TRUE(sfxSwitch->_on->ActiveSelf());
    EXPECT_FALSE(harness->Logs().Contains("Settings buttons are not defined!"));

    // The colour look takes precedence over the others.
    sfxSwitch->_colorSwitch = true;
    engine::Color shown;
    // Captures the colour instead of drawing it: half grey when muted, white when not.
    // _toggleSwitch stays true here, so both looks are asked for at once.
    sfxSwitch->ApplyColor = [&](const engine::Color& c) { shown = c; };
    audio->SetMuteSFX(true);
    EXPECT_EQ(shown, engine::Color(0.5f, 0.5f, 0.5f, 1));
    audio->SetMuteSFX(false);
    EXPECT_EQ(shown, engine::Color(1, 1, 1, 1));
}

TEST_F(AudioTest, FadesMoveTheMusicVolumeOverAFewFrames) {
    LaunchGame();
    music->SetClip(Tone());
    // Full volume with the source stopped: the one state in which a fade up to 1 has nothing to
    // do.
    music->SetVolume(1.0f);
    ASSERT_FALSE(music->IsPlaying());

    // Already at full volume: nothing happens, not even a restart.
    audio->FadeMusic(1);
    harness->Step();
    EXPECT_FALSE(music->IsPlaying());

    music->Play();
    audio->FadeMusic(0);
    // Stops partway through the fade; the wide bounds show that the volume moves gradually without
    // tying the test to an exact curve.
    harness->StepSeconds(0.1);
    float midway = music->Volume();
    EXPECT_GT(midway, 0.4f);
    EXPECT_LT(midway, 0.8f);
    // Fading up abandons the fade down and starts from silence.
    audio->FadeMusic(1);
    // No frame has run since the call, so the drop to near silence must happen inside FadeMusic
    // itself.
    EXPECT_LT(music->Volume(), 0.1f);
    harness->StepSeconds(0.4);
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
    // Zero shows that the new fade has finished and also that the abandoned one is not still
    // running and pulling the volume down.
    EXPECT_EQ(audio->RunningRoutineCount(), 0);

    // A fade down ends exactly at 0 and leaves the music playing.
    audio->FadeMusic(0);
    harness->StepSeconds(0.4);
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioTest, VibrationSwitchGatesEveryHapticCall) {
    LaunchGame();
    auto* go = engine::GameObject::Create("Vibration");
    auto* button = go->AddComponent<Game::Audio::VibrationButton>();
    button->_toggleSwitch = true;
    button->_on.Reset(engine::GameObject::Create("On", go->GetTransform()));
    button->_off.Reset(engine::GameObject::Create("Off", go->GetTransform()));
    audio->_vibrationButton.Reset(button);
    // Forgets calls made during the launch, so the list compared at the end holds only this
    // test's.
    Haptics::ClearCalls();
    using Game::Audio::HapticFeedback;

    audio->SetVibrationEnable(false);
    EXPECT_FALSE(PrefsManager::Vibrations::Get_VibrationsEnabled());
    EXPECT_TRUE(button->_off->ActiveSelf());
    EXPECT_FALSE(button->_on->ActiveSelf());
    // With vibration off the calls report false and never reach the platform, as the empty list
    // below confirms.
    EXPECT_FALSE(HapticFeedback::Impact(Game::Audio::HapticImpact::Light));
    EXPECT_FALSE(HapticFeedback::Notification(Game::Audio::HapticNotification::Success));
    EXPECT_TRUE(Haptics::Calls().empty());

    // The opposite direction: this time the change starts at the button and must reach the audio
    // system.
    button->UpdateEnableState(true);
    EXPECT_TRUE(audio->VibrationEnable());
    EXPECT_TRUE(button->_on->ActiveSelf());
    EXPECT_TRUE(HapticFeedback::Impact(Game::Audio::HapticImpact::Medium));
    EXPECT_TRUE(HapticFeedback::Notification(Game::Audio::HapticNotification::Warning));
    // Holds only the two calls made after switching back on, in order, with each feedback kind
    // mapped to its platform type.
    EXPECT_EQ(Haptics::Calls(), (std::vector<HapticType>{HapticType::MediumImpact, HapticType::Warning}));
}

TEST_F(AudioTest, PlayAudioOnEnablePlaysEachActivation) {
    LaunchGame();
    auto* go = engine::GameObject::Create("Chime");
    // Made inactive before the component is added, so that it is not enabled until its clip and
    // volume are set.
    go->SetActive(false);
    auto* play = go->AddComponent<Game::Audio::PlayAudioOnEnable>();
    play->_clip = Tone(0.2f);
    play->_volume = 0.5f;
    go->SetActive(true);
    // The test never added a source; the component does so itself when it has a clip to play.
    auto* source = go->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    // Longer than the 0.2 s clip, so it ends by itself and does not loop. The next activation then
    // has to start it again.
    harness->StepSeconds(0.5);
    EXPECT_FALSE(source->IsPlaying());
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // Without a clip nothing is played and no source is added.
    auto* silent = engine::GameObject::Create("Silent");
    // The same order as above, with no clip set, so activation is the only thing that could add a
    // source.
    silent->SetActive(false);
    silent->AddComponent<Game::Audio::PlayAudioOnEnable>();
    silent->SetActive(true);
    EXPECT_EQ(silent->GetComponent<engine::AudioSource>(), nullptr);
}
