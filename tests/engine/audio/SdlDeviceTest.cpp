// The SDL device on SDL's dummy driver: commands cross to SDL's audio thread through the
// lock-free queue and finished voices come back, with real threads and real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(SdlAudioDevice, PlaysOnSdlsThreadAndReportsTheEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed
    Runtime rt;
    AudioSystem& audio = rt.GetService<AudioSystem>();
    ASSERT_TRUE(audio.UseSdlDevice());
    EXPECT_GT(audio.SampleRate(), 0);

    std::vector<float> samples(4800, 0.25f);
    auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Create("short", 1, 48000, samples));  // 0.1 s
    source->Play();
    for (int i = 0; i < 50 && source->IsPlaying(); ++i) {
        source->SetVolume(0.5f + 0.01f * static_cast<float>(i));  // keeps commands flowing meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        rt.Step(0.02);
    }
    EXPECT_FALSE(source->IsPlaying());
}
