// A long clip read from its file as it plays must sound exactly like the same file held
// in memory: same samples through every block edge, the loop's wrap, any pitch and rate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/MixEngine.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int DEVICE_RATE = 48000;

// A 16-bit PCM file of noise (every sample differs from its neighbours, so a sample read
// from the wrong place shows), with a chunk before the format as real files have.
std::vector<uint8_t> NoiseWav(int channels, int rate, int frames) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * channels * 2;
    tag("RIFF");
    put(0, 4);
    tag("WAVE");
    tag("LIST");
    put(3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    std::mt19937 random(7);
    for (uint32_t i = 0; i < dataBytes / 2; ++i) put(random() & 0xFFFF, 2);
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// The engine's output for one voice of `clip`, `frames` device frames long, rendered in
// device-sized blocks; `ended` says whether (and how) the voice reported its end.
std::vector<float> Mix(const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop, int frames,
                       AudioVoiceEnded* ended = nullptr) {
    MixEngine engine(DEVICE_RATE);
    AudioCommand play;
    play.type = AudioCommand::Type::Play;
    play.voice = 1;
    play.clip = clip;
    if (clip->IsStreamed()) play.stream = ClipStream::Open(*clip);
    play.pitch = pitch;
    play.loop = loop;
    play.volume = 0.8f;
    engine.Send(play);
    std::vector<float> out(static_cast<size_t>(frames) * MixEngine::CHANNELS);
    constexpr int BLOCK = 1024;
    for (int done = 0; done < frames; done += BLOCK)
        engine.Render(out.data() + static_cast<size_t>(done) * MixEngine::CHANNELS, std::min(BLOCK, frames - done));
    if (ended) engine.Receive(*ended);
    return out;
}

class StreamedClip : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path file = dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }
    fs::path dir = fs::temp_directory_path() / ("streamed-clip-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(StreamedClip, MixesTheSameSamplesAsTheWholeClip) {
    struct Case {
        const char* name;
        int channels, rate;
        float pitch;
        bool loop;
    };
    // Long enough to be streamed; the mixes run past the end (or wrap around it).
    const int frames = 300000;
    for (const Case& c : {Case{"stereo at the device rate", 2, 48000, 1.0f, false},
                          Case{"stereo resampled and pitched, looping", 2, 44100, 1.37f, true},
                          Case{"mono slowed down, looping", 1, 22050, 0.61f, true}}) {
        SCOPED_TRACE(c.name);
        const auto bytes = NoiseWav(c.channels, c.rate, c.channels == 1 ? 2 * frames : frames);
        const fs::path file = Write("noise.wav", bytes);
        auto streamed = AudioClip::LoadWav(file);
        auto held = AudioClip::FromWav("noise", bytes);
        ASSERT_TRUE(streamed && held);
        ASSERT_TRUE(streamed->IsStreamed());
        EXPECT_EQ(streamed->MemoryBytes(), 0u);
        EXPECT_FALSE(held->IsStreamed());
        EXPECT_EQ(streamed->Samples(), held->Samples());
        EXPECT_EQ(streamed->Frequency(), held->Frequency());
        const int deviceFrames = static_cast<int>(1.2 * held->Samples() * DEVICE_RATE / c.rate / c.pitch);
        const std::vector<float> a = Mix(streamed, c.pitch, c.loop, deviceFrames);
        const std::vector<float> b = Mix(held, c.pitch, c.loop, deviceFrames);
        ASSERT_EQ(a.size(), b.size());
        size_t firstDifference = a.size();
        for (size_t i = 0; i < a.size() && firstDifference == a.size(); ++i)
            if (a[i] != b[i]) firstDifference = i;
        EXPECT_EQ(firstDifference, a.size()) << "first differing sample at frame " << firstDifference / 2;
    }
}

TEST_F(StreamedClip, ShortOrOtherLayoutsAreHeldAndAFileThatGoesShortEndsTheVoice) {
    // A short file is held.
    auto shortClip = AudioClip::LoadWav(Write("short.wav", NoiseWav(2, 48000, 1000)));
    ASSERT_TRUE(shortClip);
    EXPECT_FALSE(shortClip->IsStreamed());
    EXPECT_EQ(shortClip->MemoryBytes(), 4000u);

    // A long file cut short after it was loaded: the voice stops, and says why, instead
    // of playing silence on and on.
    const int frames = 400000;
    const fs::path file = Write("long.wav", NoiseWav(2, 48000, frames));
    auto clip = AudioClip::LoadWav(file);
    ASSERT_TRUE(clip && clip->IsStreamed());
    fs::resize_file(file, fs::file_size(file) / 2);
    AudioVoiceEnded ended;
    const std::vector<float> out = Mix(clip, 1.0f, true, frames, &ended);
    EXPECT_EQ(ended.voice, 1u);
    EXPECT_TRUE(ended.failed);
    EXPECT_EQ(out[out.size() - 2], 0.0f);

    // A file that is gone when the voice starts plays nothing, and the voice ends.
    fs::remove(file);
    LogCapture log;
    AudioVoiceEnded gone;
    Mix(clip, 1.0f, true, 2048, &gone);
    EXPECT_EQ(gone.voice, 1u);
    EXPECT_TRUE(log.Contains("does not open", LogLevel::Error));
}
