// The mixer as the game hears it, through the null device's recording: levels, groups
// and exposed parameters, one-shots against the main sound, rate conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

constexpr int RATE = 48000;

// Stereo clip holding (left, right) in every frame.
std::shared_ptr<AudioClip> Constant(float left, float right, float seconds, int rate = RATE) {
    int frames = static_cast<int>(seconds * rate);
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) s.insert(s.end(), {left, right});
    return AudioClip::Create("constant", 2, rate, std::move(s));
}

// Gives each test its own runtime playing into a recording null device. Tests start sources,
// advance time with Run and then read the recorded samples, which are interleaved left and right.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio.UseNullDevice(RATE);
        device = audio.GetNullDevice();
        device->StartRecording();
    }
    AudioSource* Source(AudioMixerGroup* group, std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* s = GameObject::Create("source")->AddComponent<AudioSource>();
        s->SetOutputAudioMixerGroup(group);
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return s;
    }
    void Run(float seconds) {
        // Rounded, so a product just below a whole number does not lose a step: 0.05 seconds is 3
        // steps of 1/60.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) rt.Step(1.0 / 60.0);
    }
    // The last recorded frame, (left, right).
    std::pair<float, float> Last() const {
        // Needs at least one recorded frame, so call Run first.
        auto& r = device->Recorded();
        return {r[r.size() - 2], r[r.size() - 1]};
    }
    int NonSilentFrames() const {
        int n = 0;
        auto& r = device->Recorded();
        // A frame counts once if either channel is non-zero.
        for (size_t i = 0; i < r.size(); i += 2) n += (r[i] != 0 || r[i + 1] != 0);
        return n;
    }

    // Must stay above audio: members are initialised in declaration order, and audio is bound to a
    // service of this runtime.
    Runtime rt;
    AudioSystem& audio = rt.GetService<AudioSystem>();
    NullAudioDevice* device = nullptr;
};

}  // namespace

TEST_F(MixerTest, SourcesAtZeroDecibelsSumAtUnity) {
    // A ramp makes timing visible as well as level: neighbouring samples differ by 1/48000, about
    // 0.000021, which is more than the tolerance below, so a shift by one frame would show.
    std::vector<float> ramp;
    for (int i = 0; i < RATE / 10; ++i) ramp.push_back(static_cast<float>(i) / RATE);
    Source(audio.MusicGroup(), AudioClip::Create("ramp", 1, RATE, ramp))->Play();
    Source(audio.SfxGroup(), Constant(0.25f, -0.25f, 0.1f))->Play();
    Run(0.05f);
    auto& r = device->Recorded();
    ASSERT_GE(r.size(), 2000u);
    // Clips keep 16-bit samples: within half a step of the ramp.
    const float halfStep = 0.5f / 32768.0f + 1e-6f;
    // The mono ramp reaches both channels and the constant is added to it: at frame 480 the ramp
    // is 0.01, so left is 0.26 and right -0.24.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NEAR(r[2 * i], ramp[i] + 0.25f, halfStep) << i;
        ASSERT_NEAR(r[2 * i + 1], ramp[i] - 0.25f, halfStep) << i;
    }
}

TEST_F(MixerTest, MinusEightyDecibelsIsSilence) {
    for (const char* parameter : {"volume_sfx", "volume_master"}) {
        SCOPED_TRACE(parameter);
        device->StartRecording();
        ASSERT_TRUE(audio.Mixer().SetFloat(parameter, -80));
        AudioSource* s = Source(audio.SfxGroup(), Constant(1, 1, 1), true);
        s->Play();
        Run(0.1f);
        EXPECT_EQ(NonSilentFrames(), 0);
        EXPECT_TRUE(s->IsPlaying());  // silent, not stopped
        s->Stop();
        // Back to unity, so the second pass tests the master parameter alone.
        audio.Mixer().SetFloat(parameter, 0);
    }
}

TEST_F(MixerTest, GroupParameterChangesApplyToTheirSources) {
    // Each group sounds in a channel of its own, so one recorded frame shows both levels
    // separately.
    Source(audio.MusicGroup(), Constant(0.5f, 0, 1), true)->Play();
    Source(audio.SfxGroup(), Constant(0, 0.5f, 1), true)->Play();
    Run(0.05f);
    EXPECT_NEAR(Last().first, 0.5f, 1e-6);

    // About -6.02 dB, which halves the amplitude.
    const float HALF_DB = 20 * std::log10(0.5f);
    ASSERT_TRUE(audio.Mixer().SetFloat("volume_music", HALF_DB));
    Run(0.05f);
    EXPECT_NEAR(Last().first, 0.25f, 1e-5);
    EXPECT_NEAR(Last().second, 0.5f, 1e-6);  // the other group is untouched

    // The master multiplies with the group's own level: music is now 0.5 * 0.5 * 0.5 = 0.125,
    // effects 0.5 * 0.5 = 0.25.
    ASSERT_TRUE(audio.Mixer().SetFloat("volume_master", HALF_DB));
    Run(0.05f);
    EXPECT_NEAR(Last().first, 0.125f, 1e-5);
    EXPECT_NEAR(Last().second, 0.25f, 1e-5);

    float db = 0;
    EXPECT_TRUE(audio.Mixer().GetFloat("volume_music", db));
    EXPECT_FLOAT_EQ(db, HALF_DB);
    // Setting a parameter the mixer does not have is reported by the return value.
    EXPECT_FALSE(audio.Mixer().SetFloat("volume_voice", 0));
}

TEST_F(MixerTest, OneShotLayersOverALoopWithoutCuttingIt) {
    AudioSource* loop = Source(audio.SfxGroup(), Constant(0.5f, 0, 1), true);
    loop->Play();
    Run(0.05f);
    loop->PlayOneShot(Constant(0, 0.25f, 0.1f));
    // A source without a main clip can still play a one-shot. Both one-shots sound on the right,
    // 0.25 + 0.125 = 0.375, while the loop keeps the left.
    Source(audio.SfxGroup(), nullptr)->PlayOneShot(Constant(0, 0.125f, 0.1f));
    Run(0.05f);
    EXPECT_NEAR(Last().first, 0.5f, 1e-6);
    EXPECT_NEAR(Last().second, 0.375f, 1e-6);
    Run(0.2f);  // the one-shots have ended; the loop goes on
    EXPECT_NEAR(Last().first, 0.5f, 1e-6);
    EXPECT_EQ(Last().second, 0.0f);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->ActiveOneShots(), 0);
}

// The old clip is only on the left and the new one only on the right, so any remainder of the old
// one would show as a non-zero left sample.
TEST_F(MixerTest, PlayCutsTheSourcesOwnPreviousClip) {
    AudioSource* s = Source(audio.SfxGroup(), Constant(0.5f, 0, 1), true);
    s->Play();
    Run(0.05f);
    s->SetClip(Constant(0, 0.5f, 1));
    s->Play();
    Run(0.05f);
    EXPECT_EQ(Last().first, 0.0f);
    EXPECT_NEAR(Last().second, 0.5f, 1e-6);
}

// The length in device frames is 0.1 s * 48000 / pitch, whatever the clip's own rate: 4800 at
// pitch 1, 2400 at 2 and 9600 at 0.5. The longest lasts 0.2 s, well inside the half second run.
TEST_F(MixerTest, ClipsPlayForTheirDurationAtAnyRateAndPitch) {
    struct Case {
        int rate;
        float pitch;
        int frames;  // at the device rate
    };
    for (Case c : {Case{24000, 1, 4800}, Case{44100, 1, 4800}, Case{48000, 2, 2400}, Case{22050, 0.5f, 9600}}) {
        SCOPED_TRACE(c.rate);
        // NonSilentFrames counts over the whole recording, so each case needs a fresh one.
        device->StartRecording();
        AudioSource* s = Source(audio.SfxGroup(), Constant(0.5f, 0.5f, 0.1f, c.rate));
        s->SetPitch(c.pitch);
        s->Play();
        Run(0.5f);
        EXPECT_NEAR(NonSilentFrames(), c.frames, 2);
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST_F(MixerTest, StopAndDeactivationSilenceEverything) {
    AudioSource* s = Source(audio.SfxGroup(), Constant(0.5f, 0.5f, 1), true);
    s->Play();
    s->PlayOneShot(Constant(0.25f, 0.25f, 1));
    Run(0.05f);
    // Both sounds are a second long and would still add up to 0.75 in each channel if deactivating
    // the object did not end them.
    s->GetGameObject()->SetActive(false);
    Run(0.05f);
    EXPECT_EQ(Last(), std::make_pair(0.0f, 0.0f));
    EXPECT_FALSE(s->IsPlaying());
}

// No device is chosen here, unlike in the fixture, so this checks what the audio system picks by
// itself.
TEST(AudioDeviceChoice, WithoutAWindowTheNullDeviceIsUsed) {
    Runtime rt;
    AudioSystem& audio = rt.GetService<AudioSystem>();
    EXPECT_NE(audio.GetNullDevice(), nullptr);  // deterministic tests need no setup
}
