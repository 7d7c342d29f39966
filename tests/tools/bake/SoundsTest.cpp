// The synthesiser's sounds as a player hears them: no folded partials, a spray hiss in
// its band and under the music, and the checks that refuse a sound that clips, thumps,
// clicks or is out of balance, whether it comes from a recipe or a damaged file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

#include <nlohmann/json.hpp>

#include "tools/bake/Files.h"
#include "tools/bake/Oscillator.h"
#include "tools/bake/SoundCheck.h"
#include "tools/bake/Sounds.h"
#include "tools/bake/Validate.h"
#include "tests/tools/bake/BakeTestSupport.h"

namespace fs = std::filesystem;
using bake_test::AnyContains;
using bake_test::Scratch;
using bake_test::SourceDir;
using nlohmann::json;

namespace {

// Power of `hz` in the samples (Goertzel over the whole block), relative to full scale.
double PowerDb(const std::vector<float>& s, double hz, size_t from = 0, size_t count = 0) {
    if (count == 0) count = s.size() - from;
    double w = 2 * std::numbers::pi * hz / 44100, c = 2 * std::cos(w), a = 0, b = 0;
    for (size_t i = from; i < from + count; ++i) {
        double x = s[i] + c * a - b;
        b = a;
        a = x;
    }
    double p = a * a + b * b - c * a * b;
    return 10 * std::log10(std::max(p, 1e-30) / (count * count / 4.0));
}

// Mean power over blocks around `hz`: a steady estimate for noise.
double NoisePowerDb(const std::vector<float>& s, double hz) {
    double sum = 0;
    int n = 0;
    for (size_t from = 0; from + 2048 <= s.size(); from += 2048, ++n)
        for (double d : {-60.0, -20.0, 20.0, 60.0}) sum += std::pow(10, PowerDb(s, hz + d, from, 2048) / 10);
    return 10 * std::log10(sum / (4 * n));
}

std::vector<float> ReadWav(const fs::path& f) {
    bake::Bytes b;
    std::vector<float> pcm;
    std::string error;
    EXPECT_TRUE(bake::ReadFile(f, b)) << f;
    EXPECT_TRUE(bake::DecodeWav(b, pcm, error)) << f << ": " << error;
    return pcm;
}

void WriteWav(const fs::path& f, const std::vector<float>& pcm) {
    bake::Bytes b = bake::EncodeWav(pcm, 1);
    std::ofstream(f, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The sounds of the real recipes, baked once for the tests that read them.
const fs::path& BakedSounds() {
    static const fs::path root = [] {
        fs::path p = Scratch("baked");
        bake::OutputFolder folder(p);
        bake::BakeSounds(folder, SourceDir() / "content");
        return p;
    }();
    return root;
}

}  // namespace

// A 3 kHz wave: its own partials at the right strengths, and nothing where a naive
// wave's partials above 22 kHz would fold back (27 kHz -> 17.1 kHz, 33 kHz -> 11.1 kHz).
TEST(BakeOscillator, PartialsStayBelowTheBandLimit) {
    struct Case {
        bake::WaveKind Kind;
        const char* Name;
        double ThirdDb;  // third partial against the fundamental
    } cases[] = {{bake::WaveKind::Square, "square", 20 * std::log10(1.0 / 3)},
                 {bake::WaveKind::Triangle, "triangle", 20 * std::log10(1.0 / 9)}};
    for (const Case& c : cases) {
        std::vector<float> s(44100);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(bake::BandLimitedWave(c.Kind, 3000.0 * i / 44100, 3000));
        double fundamental = PowerDb(s, 3000);
        EXPECT_NEAR(PowerDb(s, 9000) - fundamental, c.ThirdDb, 0.5) << c.Name;
        for (double alias : {17100.0, 11100.0})
            EXPECT_LT(PowerDb(s, alias) - fundamental, -80) << c.Name << " at " << alias;
    }
}

TEST(BakeSounds, SprayHissSitsInItsBandAndUnderTheMusic) {
    const fs::path& out = BakedSounds();
    std::vector<float> hiss = ReadWav(out / "Audio/SprayHiss.wav"), music = ReadWav(out / "Audio/Music.wav");
    double band = NoisePowerDb(hiss, 4000);
    EXPECT_LT(NoisePowerDb(hiss, 500) - band, -20) << "rumble below the band";
    EXPECT_LT(NoisePowerDb(hiss, 16000) - band, -15) << "fizz above the band";
    EXPECT_LT(bake::SoundLevelDb(hiss, true), bake::SoundLevelDb(music, true) - 3)
        << "the sound heard most stays under the music";
}

// A recipe whose sound would fail the checks is a bake error naming the sound. The
// recipes are the real ones but for a music of two bars instead of its minute: the music
// is rendered first, and the other sounds are held against its level in the recipe, not
// against its length, so the short music fails and passes the checks as the long one does.
TEST(BakeSounds, RecipeThatFailsTheChecksStopsTheBake) {
    std::string text;
    ASSERT_TRUE(bake::ReadText(SourceDir() / "content/sounds.json", text));
    json original = json::parse(text);
    original["music"]["bars"] = 2;
    auto sound = [](json& spec, const std::string& name) -> json& {
        for (json& s : spec["sounds"])
            if (s["name"] == name) return s;
        throw std::runtime_error("no sound " + name);
    };
    struct Case {
        const char* What;
        std::function<void(json&)> Change;
        const char* Expect;
    } cases[] = {
        {"hiss 9 dB over the music", [&](json& j) { sound(j, "SprayHiss")["level"] = 9; }, "SprayHiss: level"},
        {"music too loud to fit", [](json& j) { j["music"]["level"] = -8; }, "Music: peak"},
        {"a half-hertz tone is a DC offset",
         [&](json& j) {
             sound(j, "Click")["layers"] = json::array({{{"type", "tone"}, {"freq", {0.5, 0.5}}, {"decay", 0}}});
         },
         "Click: DC offset"},
    };
    for (const Case& c : cases) {
        json spec = original;
        c.Change(spec);
        fs::path content = Scratch("recipe");
        std::ofstream(content / "sounds.json") << spec.dump();
        bake::OutputFolder folder(Scratch("recipe-out"));
        try {
            bake::BakeSounds(folder, content);
            ADD_FAILURE() << c.What << ": baked";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expect), std::string::npos) << c.What << ": " << e.what();
        }
    }
}

// A damaged sound file in the baked folder is found by the validation, naming it.
TEST(BakeSounds, ValidationFindsDamagedSoundFiles) {
    const fs::path& root = BakedSounds();
    ASSERT_TRUE(bake::ValidateSounds(root).empty()) << bake::ValidateSounds(root).front();
    auto scale = [](float k) {
        return [k](std::vector<float>& s) {
            for (float& v : s) v *= k;
        };
    };
    struct Case {
        const char* Sound;
        std::function<void(std::vector<float>&)> Damage;
        const char* Expect;
    } cases[] = {
        {"StencilLanded",
         [](std::vector<float>& s) {
             for (float& v : s) v += 0.01f;
         },
         "DC offset"},
        {"Click", scale(2.5f), "peak"},
        {"GiftShake", [](std::vector<float>& s) { s.resize(s.size() / 2); }, "stops without a fade out"},
        {"DailyGiftPunch", [](std::vector<float>& s) { s.erase(s.begin(), s.begin() + 44); },
         "starts without a fade in"},
        {"SprayHiss", scale(5.6f), "level"},
        {"GiftSpray", scale(0.1f), "level"},
    };
    for (const Case& c : cases) {
        fs::path f = root / (std::string("Audio/") + c.Sound + ".wav");
        std::vector<float> pcm = ReadWav(f), damaged = pcm;
        c.Damage(damaged);
        WriteWav(f, damaged);
        std::vector<std::string> errors = bake::ValidateSounds(root);
        WriteWav(f, pcm);
        EXPECT_TRUE(AnyContains(errors, std::string("Audio/") + c.Sound + ":", c.Expect))
            << c.Sound << ": expected " << c.Expect;
    }
}
