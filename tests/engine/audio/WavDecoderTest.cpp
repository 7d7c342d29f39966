// WAVE decoding: the sample layouts we accept, and damaged files refused with a reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

// Writes the low byte first, as RIFF stores its numbers little-endian: 44100 (0xAC44) goes out as
// 44 AC on a host of either byte order.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A minimal file: RIFF header, optional extra chunk, fmt, data.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, bool extraChunk = false) {
    // Sizes that depend on later bytes are patched at the end, and the rest follows from the
    // arguments. Without the extra chunk the headers take 44 bytes, and the offsets used to damage
    // files in the tests below rely on that layout.
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    if (extraChunk) {  // an odd-sized chunk before the format, padded to even
        PutTag(b, "LIST");
        // The size says 3 although four bytes follow, because a pad byte is not counted. A reader
        // that advances by the bare size lands on the pad and misses the format chunk.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Byte rate and block alignment are derived so that they agree with the other fields: 16-bit
    // stereo at 22050 gives 88200 bytes a second and 4 bytes a frame.
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(data.size()));
    for (uint8_t v : data) b.push_back(v);
    // The RIFF size leaves out its own tag and size field, hence the 8. Three 16-bit samples make
    // a file of 50 bytes and a size of 42.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// The cast to unsigned keeps the two's complement bits, so -32768 becomes 0x8000 and is stored as
// 00 80.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> b;
    for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
    return b;
}
// Copies the bits of each float rather than converting its value: 1.0f is 0x3F800000 and is stored
// as 00 00 80 3F.
std::vector<uint8_t> Float32(std::initializer_list<float> values) {
    std::vector<uint8_t> b;
    for (float v : values) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(b, u);
    }
    return b;
}

}  // namespace

// Runs each layout through both decoders. Integers are divided by half their range, so 16-bit
// 16384 is 0.5 and 32767 stays just below 1. 8-bit samples are unsigned around 128, so 192 gives
// 64 / 128 = 0.5. The 24-bit bytes 00 00 C0 are a negative number, -0x400000 / 0x800000 = -0.5.
TEST(WavDecoder, DecodesSupportedLayouts) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int channels, rate;
        std::vector<float> samples;
    };
    std::vector<Case> cases = {
        {"16-bit mono",
         Wav(1, 1, 44100, 16, Pcm16({0, 16384, -32768, 32767})),
         1,
         44100,
         {0, 0.5f, -1, 32767 / 32768.0f}},
        {"16-bit stereo after an odd chunk",
         Wav(1, 2, 22050, 16, Pcm16({16384, -16384}), true),
         2,
         22050,
         {0.5f, -0.5f}},
        {"float stereo", Wav(3, 2, 48000, 32, Float32({0.25f, -0.75f, 1.0f, 0.0f})), 2, 48000, {0.25f, -0.75f, 1, 0}},
        {"8-bit mono", Wav(1, 1, 8000, 8, {128, 192, 0}), 1, 8000, {0, 0.5f, -1}},
        {"24-bit mono", Wav(1, 1, 96000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 1, 96000, {0.5f, -0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PcmData pcm;
        std::string error;
        ASSERT_TRUE(DecodeWav(c.file, pcm, error)) << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.sampleRate, c.rate);
        // Stops here on a wrong count, since the loop below indexes both vectors by the expected
        // size.
        ASSERT_EQ(pcm.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(pcm.samples[i], c.samples[i], 1e-6) << i;
        // As 16-bit values (what a clip keeps), 16-bit files copied without floats: the
        // same values as rounding the floats.
        Pcm16Data pcm16;
        ASSERT_TRUE(DecodeWav16(c.file, pcm16, error)) << error;
        EXPECT_EQ(pcm16.channels, c.channels);
        EXPECT_EQ(pcm16.sampleRate, c.rate);
        ASSERT_EQ(pcm16.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_EQ(pcm16.samples[i], ToInt16(pcm.samples[i])) << i;
    }
    // A 16-bit sample comes back unchanged through the float.
    for (int v : {-32768, -1, 0, 1, 12345, 32767}) EXPECT_EQ(ToInt16(float(v) / 32768.0f), v);
}

// Both decoders must refuse each file, and with the same text, so a caller sees one reason
// whichever it uses.
TEST(WavDecoder, RefusesDamagedOrUnsupportedFiles) {
    auto good = Wav(1, 1, 44100, 16, Pcm16({1, 2, 3}));
    auto truncatedFormat = good;
    // Keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format bytes.
    truncatedFormat.resize(12 + 8 + 10);
    auto noData = good;
    // Ends right after a complete format chunk, so only the data chunk is absent.
    noData.resize(12 + 8 + 16);
    auto badAlign = good;
    // Block alignment follows format (2), channels (2), rate (4) and byte rate (4), so it sits 12
    // bytes into the chunk. Its low byte goes from 2 to 7, which one 16-bit channel cannot have.
    badAlign[12 + 8 + 12] = 7;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a RIFF WAVE"},
        {"other container", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE"},
        {"format chunk cut off", truncatedFormat, "format chunk is truncated"},
        {"no data chunk", noData, "no data chunk"},
        {"six channels", Wav(1, 6, 44100, 16, Pcm16({0, 0, 0, 0, 0, 0})), "channel count"},
        {"compressed", Wav(2, 1, 44100, 16, Pcm16({0})), "sample format"},
        {"12-bit", Wav(1, 1, 44100, 12, Pcm16({0})), "sample size"},
        {"zero rate", Wav(1, 1, 0, 16, Pcm16({0})), "sample rate"},
        {"block alignment lies", badAlign, "block alignment"},
        {"no samples", Wav(1, 1, 44100, 16, {}), "no audio data"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, pcm, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        Pcm16Data pcm16;
        std::string error16;
        EXPECT_FALSE(DecodeWav16(c.file, pcm16, error16));
        EXPECT_EQ(error16, error);
    }
}

// The header still promises 6 bytes of samples and 5 are left. Those hold two whole frames; the
// odd byte is dropped, and the decoder succeeds with a warning instead of an error.
TEST(WavDecoder, ReadsWhatIsThereOfAnOverlongDataChunk) {
    auto file = Wav(1, 1, 44100, 16, Pcm16({100, 200, 300}));
    file.pop_back();  // half a sample missing, data size now lies
    PcmData pcm;
    std::string error, warning;
    ASSERT_TRUE(DecodeWav(file, pcm, error, &warning));
    EXPECT_EQ(pcm.Frames(), 2);
    EXPECT_FALSE(warning.empty());
    Pcm16Data pcm16;
    std::string warning16;
    ASSERT_TRUE(DecodeWav16(file, pcm16, error, &warning16));
    EXPECT_EQ(pcm16.samples, (std::vector<int16_t>{100, 200}));
    EXPECT_EQ(warning16, warning);
}

TEST(AudioClipResources, LoadsWavFilesAndRefusesBrokenOnes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's files.
    fs::path root = fs::temp_directory_path() / ("audio-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on file
        // before anything loads them.
        std::ofstream(root / "Sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    write("click.wav", Wav(1, 1, 22050, 16, Pcm16({0, 1000, 2000, 3000})));
    auto broken = Wav(1, 1, 22050, 16, Pcm16({0, 1}));
    broken[8] = 'X';  // not WAVE any more
    write("broken.wav", broken);
    Resources::SetRoot(root);

    // Has to exist before the loads, as it is asked below for the error that the broken file logs.
    LogCapture log;
    auto clip = Resources::Load<AudioClip>("Sounds/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 4);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
    EXPECT_TRUE(log.Contains("not a RIFF WAVE file", LogLevel::Error));
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/missing"), nullptr);
    Resources::UnloadAll();
    fs::remove_all(root);
}
