// The baker's output checked as the game will read it, its refusals of bad input, its
// determinism and its skipping of unchanged inputs. One full bake is shared by the suite,
// and one second bake by the two cases that read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/bake/Baker.h"
#include "tools/bake/Files.h"
#include "tools/bake/Validate.h"
#include "tests/support/RequiredContent.h"
#include "tests/tools/bake/BakeTestSupport.h"

namespace fs = std::filesystem;
using bake_test::AnyContains;
using bake_test::Scratch;
using bake_test::SourceDir;
using nlohmann::json;

namespace {

// Identifies this test binary's build: a rebuilt baker must not reuse an older bake.
std::string BinaryStamp() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    auto time = fs::last_write_time(self, ec).time_since_epoch().count();
    return self.string() + " " + std::to_string(time) + " " + std::to_string(fs::file_size(self, ec));
}

json ReadJson(const fs::path& f) {
    std::string text;
    EXPECT_TRUE(bake::ReadText(f, text)) << f;
    return json::parse(text);
}

void WriteText(const fs::path& f, const std::string& text) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
}

class Baked : public ::testing::Test {
protected:
    // ctest runs each case in a process of its own; the first bake is made once, under a
    // lock, in the build folder (the baker skips unchanged inputs, a rebuilt binary bakes
    // afresh), and each case works on its own copy of it.
    static void SetUpTestSuite() {
        Options = bake::DefaultOptions(SourceDir());
        if (!fs::exists(Options.Art)) return;  // each test then skips
        Options.Force = true;
        std::string error;
        EXPECT_TRUE(bake::LoadPaintSurfaces(Options.Content, Surfaces, error)) << error;
        const char* binary = std::getenv("STENCIL_BINARY_DIR");
        if (!binary) {
            Options.Out = Scratch("a");
            First = bake::Bake(Options);
            return;
        }
        const fs::path shared = fs::path(binary) / "test-scratch" / "bake-first";
        fs::create_directories(shared.parent_path());
        const int lock = ::open((shared.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        ::flock(lock, LOCK_EX);
        bake::BakeOptions o = Options;
        o.Out = shared;
        std::string stamp;
        o.Force = !bake::ReadText(shared.string() + ".binary", stamp) || stamp != BinaryStamp();
        First = bake::Bake(o);
        if (First.Ok) std::ofstream(shared.string() + ".binary", std::ios::trunc) << BinaryStamp();
        Options.Out = Scratch("a");
        fs::copy(shared, Options.Out, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }
    void SetUp() override {
        if (!fs::exists(Options.Art)) SKIP_WITHOUT_CONTENT("art package not installed");
        ASSERT_TRUE(First.Ok) << (First.Errors.empty() ? "" : First.Errors.front());
    }
    // What the second bake gave, and whether the file it had to make again is back.
    struct SecondBake {
        bool Ok = false, Skipped = true, MissingFileBack = false;
        std::vector<std::string> Errors;
        std::map<std::string, std::string> Manifest;
    };
    // The second bake: a copy of the first with one output file removed, baked again from
    // the same inputs without force. The missing file must make it bake rather than skip,
    // and the bake must give the first's bytes (its manifest hashes the bytes it writes,
    // whatever the folder held before). A full bake takes seconds of several cores, so
    // it is made once, under a lock, for the cases that read it (each in a process of its
    // own) and kept for this test binary and these inputs, as the first bake is.
    static const SecondBake& Second() {
        static const SecondBake second = [] {
            SecondBake r;
            const char* binary = std::getenv("STENCIL_BINARY_DIR");
            const fs::path shared = binary ? fs::path(binary) / "test-scratch" / "bake-second" : Scratch("second");
            std::string inputs;
            bake::ReadText(Options.Out / ".bake-stamp", inputs);
            const std::string key = BinaryStamp() + "\n" + inputs;
            const fs::path resultFile = shared.string() + ".json";
            const int lock = ::open((shared.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
            EXPECT_GE(lock, 0);
            ::flock(lock, LOCK_EX);
            std::string stored;
            if (bake::ReadText(resultFile, stored)) {
                json j = json::parse(stored, nullptr, false);
                if (j.is_object() && j.value("Key", "") == key) {
                    r.Ok = j.at("Ok");
                    r.Skipped = j.at("Skipped");
                    r.MissingFileBack = j.at("MissingFileBack");
                    r.Errors = j.at("Errors").get<std::vector<std::string>>();
                    r.Manifest = j.at("Manifest").get<std::map<std::string, std::string>>();
                    ::flock(lock, LOCK_UN);
                    ::close(lock);
                    return r;
                }
            }
            fs::remove_all(shared);
            fs::copy(Options.Out, shared, fs::copy_options::recursive);
            const fs::path missing = shared / "Audio/Click.wav";
            fs::remove(missing);
            bake::BakeOptions o = Options;
            o.Out = shared;
            o.Force = false;
            bake::BakeResult b = bake::Bake(o);
            r.Ok = b.Ok;
            r.Skipped = b.Skipped;
            r.MissingFileBack = fs::exists(missing);
            r.Errors = b.Errors;
            r.Manifest = b.Manifest;
            if (r.Ok)  // a failed bake is made again next time
                std::ofstream(resultFile, std::ios::trunc) << json{
                    {"Key", key},
                    {"Ok", r.Ok},
                    {"Skipped", r.Skipped},
                    {"Errors", r.Errors},
                    {"Manifest", r.Manifest},
                    {"MissingFileBack", r.MissingFileBack}}.dump();
            ::flock(lock, LOCK_UN);
            ::close(lock);
            return r;
        }();
        return second;
    }
    static bake::BakeOptions Options;
    static bake::BakeResult First;
    static bake::PaintSurfaces Surfaces;
};
bake::BakeOptions Baked::Options;
bake::BakeResult Baked::First;
bake::PaintSurfaces Baked::Surfaces;

}  // namespace

TEST_F(Baked, WritesEveryLevelOfBothOrdersAndPassesItsOwnChecks) {
    EXPECT_TRUE(bake::ValidateAssets(Options.Out, Surfaces).empty());
    for (int k = 0; k < 2; ++k) {
        std::set<std::string> files, pictures;
        for (const auto& e : fs::directory_iterator(Options.Out / ("Game/Levels_" + std::to_string(k))))
            files.insert(e.path().filename().string());
        EXPECT_EQ(files.size(), 173u);
        for (int i = 0; i < 173; ++i) {
            json level = ReadJson(Options.Out / ("Game/Levels_" + std::to_string(k)) /
                                  ("Level_" + std::to_string(i) + ".json"));
            pictures.insert(level.at("Picture").get<std::string>());
            json pic = ReadJson(Options.Out / (level.at("Picture").get<std::string>() + ".json"));
            size_t stages = pic.at("Stages").size();
            if (i < 10) {
                EXPECT_TRUE(stages == 2 || stages == 3) << "level " << i << " of order " << k;
                bake::Rgba8 first;
                ASSERT_TRUE(engine::vector::ParseColor(pic.at("Stages")[0].at("Color").get<std::string>(), first));
                EXPECT_GE(bake::Chroma(first), 40)
                    << "level " << i << " of order " << k << " starts with a clear colour";
            }
            EXPECT_LE(stages, 8u);
        }
        EXPECT_EQ(pictures.size(), 173u) << "no picture twice in order " << k;
    }
    // The orders differ, and the last levels of the ramp are the hardest.
    json a = ReadJson(Options.Out / "Game/Levels_0/Level_0.json"),
         b = ReadJson(Options.Out / "Game/Levels_1/Level_0.json");
    EXPECT_NE(a.at("Picture"), b.at("Picture"));
    json last = ReadJson(
        Options.Out /
        (ReadJson(Options.Out / "Game/Levels_0/Level_172.json").at("Picture").get<std::string>() + ".json"));
    EXPECT_GE(last.at("Stages").size(), 7u);
}

TEST_F(Baked, TwelveFamiliesWithFourImagesOfEachKind) {
    for (const char* name : bake::FAMILY_NAMES) {
        json ec = ReadJson(Options.Out / (std::string("Game/ExtraColor/") + name + ".json"));
        EXPECT_EQ(ec.at("Type"), name);
        for (const char* kind : {"Patterns", "SprayPatterns", "MiniPatterns"}) {
            ASSERT_EQ(ec.at(kind).size(), 4u) << name << " " << kind;
            std::set<std::string> distinct;
            for (const json& img : ec.at(kind)) distinct.insert(First.Manifest.at(img.get<std::string>() + ".png"));
            EXPECT_EQ(distinct.size(), 4u) << name << " " << kind << ": four different images";
        }
    }
}

TEST_F(Baked, SoundsAreSixteenBitAndLoopsJoinWithoutAJump) {
    json index = ReadJson(Options.Out / "Audio/Sounds.json");
    for (const char* name : {"StageCompleted", "PictureCompleted", "StencilLanded", "Click", "SprayHiss", "PeelLoop",
                             "PeelEnd", "UnstickShort", "UnstickLong", "GiftShake", "GiftOpen", "GiftSpray", "BarFill",
                             "DailyGiftPunch", "DailyGiftOpen", "DailyGiftSpray", "Music"}) {
        bake::Bytes wav;
        ASSERT_TRUE(bake::ReadFile(Options.Out / (std::string("Audio/") + name + ".wav"), wav)) << name;
        ASSERT_GT(wav.size(), 44u);
        auto u16 = [&](size_t at) { return wav[at] | (wav[at + 1] << 8); };
        EXPECT_EQ(u16(20), 1) << name << ": PCM";
        EXPECT_EQ(u16(34), 16) << name << ": 16 bit";
        EXPECT_EQ(u16(24) | (u16(26) << 16), 44100) << name;
        size_t n = (wav.size() - 44) / 2;
        auto sample = [&](size_t i) { return static_cast<int16_t>(u16(44 + 2 * i)); };
        int maxStep = 0;
        for (size_t i = 1; i < n; ++i) maxStep = std::max(maxStep, std::abs(sample(i) - sample(i - 1)));
        int wrap = std::abs(sample(0) - sample(n - 1));
        if (index.at(name).at("Loop").get<bool>()) {
            EXPECT_LE(wrap, maxStep) << name << ": loop point jumps";
        } else {
            EXPECT_EQ(sample(n - 1), 0) << name << ": ends in silence";
        }
    }
    EXPECT_GE(index.at("Music").at("Seconds").get<double>(), 60.0);
}

TEST_F(Baked, SameInputsGiveTheSameBytes) {
    const SecondBake& second = Second();
    ASSERT_TRUE(second.Ok) << (second.Errors.empty() ? "" : second.Errors.front());
    ASSERT_FALSE(second.Skipped) << "no second bake to compare";
    EXPECT_EQ(second.Manifest, First.Manifest);
}

TEST_F(Baked, UnchangedInputsAreNotBakedAgain) {
    bake::BakeOptions o = Options;
    o.Force = false;
    bake::BakeResult r = bake::Bake(o);
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Skipped);
    // A file missing from the output means a new bake even with unchanged inputs.
    const SecondBake& second = Second();
    EXPECT_TRUE(second.Ok) << (second.Errors.empty() ? "" : second.Errors.front());
    EXPECT_FALSE(second.Skipped);
    EXPECT_TRUE(second.MissingFileBack);
}

// Each fault written into the baked folder must be found and reported with its file.
TEST_F(Baked, ValidationFindsDamagedOutput) {
    struct Case {
        const char* File;
        std::function<void(json&)> Damage;
        const char* Expect;
    };
    fs::path root = Options.Out;
    bake::AssetValidator validator(Surfaces);  // decodes again only the images a case damages
    std::string pic0 = ReadJson(root / "Game/Levels_0/Level_0.json").at("Picture").get<std::string>() + ".json";
    Case cases[] = {
        {"Game/Levels_0/Level_5.json", [](json& j) { j["NextLevelFirstStageExtraColorType"] = "Null"; },
         "NextLevelFirstStageExtraColorType"},
        {"Game/Levels_1/Level_9.json", [](json& j) { j["Index"] = 10; }, "Index does not match"},
        {"Game/Levels_0/Level_3.json",
         [&](json& j) { j["Picture"] = ReadJson(root / "Game/Levels_0/Level_4.json").at("Picture"); }, "appears twice"},
        {pic0.c_str(), [](json& j) { j["Stages"][0]["Color"] = "#02fe01"; }, "pure-green"},
        {pic0.c_str(),
         [](json& j) {
             j["Stages"][0]["Paths"] = json::array({{{"FillRule", "nonzero"}, {"D", "M250 300h8v8h-8z"}}});
         },
         "fewer than 20"},
        {pic0.c_str(), [](json& j) { j["Stages"][1]["Color"] = j["Stages"][0]["Color"]; }, "hardly differs"},
        {pic0.c_str(), [](json& j) { j["Stages"][0]["Paths"][0]["D"] = "M0 0L"; }, "bad path data"},
        {pic0.c_str(), [&](json& j) { j["Stages"][1]["Color"] = engine::vector::ToHex(Surfaces.Canvas); },
         "hardly shows on the canvas"},
        {pic0.c_str(), [&](json& j) { j["Stages"][0]["Color"] = engine::vector::ToHex(Surfaces.Card); },
         "hardly shows on the stencil card"},
        {"Game/ExtraColor/Pink.json", [](json& j) { j["MiniPatterns"].erase(3); }, "MiniPatterns must hold 4"},
    };
    for (const Case& c : cases) {
        std::string original;
        ASSERT_TRUE(bake::ReadText(root / c.File, original));
        json j = json::parse(original);
        c.Damage(j);
        WriteText(root / c.File, j.dump());
        std::vector<std::string> errors = validator.Validate(root);
        WriteText(root / c.File, original);
        EXPECT_TRUE(AnyContains(errors, c.Expect)) << c.File << ": expected \"" << c.Expect << "\"";
    }
    // A pattern pixel in the pure-green tolerance, and a removed level.
    bake::Bytes png;
    fs::path pattern = root / "Game/ExtraColor/Green/Pattern_1.png";
    ASSERT_TRUE(bake::ReadFile(pattern, png));
    engine::vector::PixelBuffer px(8, 8);
    for (size_t i = 0; i < px.Pixels.size(); i += 4) px.Pixels[i + 1] = px.Pixels[i + 3] = 255;
    std::ofstream(pattern, std::ios::binary)
        .write(reinterpret_cast<const char*>(bake::EncodePng(px).data()),
               static_cast<std::streamsize>(bake::EncodePng(px).size()));
    fs::rename(root / "Game/Levels_1/Level_172.json", root / "Level_172.json");
    std::vector<std::string> errors = validator.Validate(root);
    std::ofstream(pattern, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    fs::rename(root / "Level_172.json", root / "Game/Levels_1/Level_172.json");
    EXPECT_TRUE(AnyContains(errors, "Green/Pattern_1.png", "pure-green"));
    EXPECT_TRUE(AnyContains(errors, "Green/Pattern_1.png", "instead of 1071x1392"));
    EXPECT_TRUE(AnyContains(errors, "Game/Levels_1/Level_172.json", "missing"));
    EXPECT_TRUE(validator.Validate(root).empty()) << "restored";
}

TEST(BakeInput, DamagedSvgIsRefusedNamingIt) {
    bake::BakeOptions o = bake::DefaultOptions(SourceDir());
    fs::path art = Scratch("art"), content = Scratch("content");
    fs::copy(o.Content / "layout", content / "layout");
    for (const auto& e : fs::directory_iterator(o.Content))
        if (e.is_regular_file()) fs::copy_file(e.path(), content / e.path().filename());
    WriteText(content / "pictures.json", R"({"pictures": [{"name": "plum", "art": "plum"}]})");
    WriteText(art / "plum.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><path fill="#a0f" d="M2 2h30v)");
    o.Content = content;
    o.Art = art;
    o.Out = Scratch("out-damaged");
    bake::BakeResult r = bake::Bake(o);
    EXPECT_FALSE(r.Ok);
    ASSERT_FALSE(r.Errors.empty());
    EXPECT_NE(r.Errors[0].find("plum.svg"), std::string::npos) << r.Errors[0];
    EXPECT_NE(r.Errors[0].find("unterminated"), std::string::npos) << r.Errors[0];
    EXPECT_FALSE(fs::exists(o.Out / ".bake-stamp"));
}

// Small hand-made pictures show the stage rules: one stage per colour run, tiny details
// merged into a near colour, refusal when a detail has nowhere to go or a stage would
// not show on the off-white canvas or the grey-blue card.
TEST(BakePictures, StagesFollowTheRules) {
    bake::PictureRules rules;
    rules.Surfaces = {{255, 253, 248, 255}, {217, 226, 232, 255}};
    std::vector<bake::Family> families;
    for (const char* n : bake::FAMILY_NAMES) families.push_back({n, {128, 128, 128, 255}});
    families[10].Reference = {221, 46, 68, 255};  // Red
    families[6].Reference = {59, 136, 195, 255};  // Blue
    struct Case {
        const char* Body;
        int Stages;  // -1: refused
        const char* Reason;
    } cases[] = {
        // two runs of colour -> two stages
        {R"(<path fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)", 2, ""},
        // a run of two shapes of one colour stays one stage
        {R"(<path fill="#dd2e44" d="M2 2h32v10H2z"/><path fill="#dd2e44" d="M2 12h32v10H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)",
         2, ""},
        // nearly the same colour next to each other reads as one stage
        {R"(<path fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#de2f45" d="M2 22h32v4H2z"/><path fill="#3b88c3" d="M2 26h32v8H2z"/>)",
         2, ""},
        // a speck of dark red joins the red stage
        {R"(<path fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/><circle fill="#c02a3c" cx="30" cy="5" r=".4"/>)",
         2, ""},
        // a black speck has no near colour: refused
        {R"(<path fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/><circle fill="#000" cx="30" cy="5" r=".4"/>)",
         -1, "no stage of a near colour"},
        // one colour only is not a level
        {R"(<path fill="#dd2e44" d="M2 2h32v32H2z"/>)", -1, "1 stages"},
        // pure green paint could never be measured as painted: moved just outside
        {R"(<path fill="#0f0" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)", 2, ""},
        {R"(<path opacity=".5" fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)", -1,
         "semi-transparent"},
        // white beside the paint is the canvas itself: left unpainted
        {R"(<path fill="#dd2e44" d="M2 2h32v12H2z"/><path fill="#fff" d="M2 16h32v4H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)",
         2, ""},
        // white over the red would be sprayed unseen: refused
        {R"(<path fill="#dd2e44" d="M2 2h32v20H2z"/><path fill="#fff" d="M4 4h28v14H4z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)",
         -1, "hardly shows on the canvas"},
        // a pale peach is a whisper on the canvas
        {R"(<path fill="#f7dece" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)", -1,
         "hardly shows on the canvas"},
        // a light grey vanishes on the card
        {R"(<path fill="#ccd6dd" d="M2 2h32v20H2z"/><path fill="#3b88c3" d="M2 22h32v12H2z"/>)", -1,
         "hardly shows on the stencil card"},
    };
    for (const Case& c : cases) {
        engine::vector::SvgDocument doc;
        std::string error;
        ASSERT_TRUE(engine::vector::ParseSvg(std::string(R"(<svg viewBox="0 0 36 36">)") + c.Body + "</svg>", "t.svg",
                                             doc, error))
            << error;
        bake::Picture p;
        bool ok = bake::BuildPicture(doc, "t", "t", families, rules, p, error);
        if (c.Stages < 0) {
            EXPECT_FALSE(ok) << c.Body;
            EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Body << " -> " << error;
            continue;
        }
        ASSERT_TRUE(ok) << c.Body << " -> " << error;
        EXPECT_EQ(static_cast<int>(p.Stages.size()), c.Stages) << c.Body;
        for (const bake::Stage& s : p.Stages) {
            EXPECT_FALSE(bake::InPureGreenTolerance(s.Color)) << c.Body;
            EXPECT_GE(s.GridPixels, bake::MIN_STAGE_PIXELS) << c.Body;
        }
        EXPECT_EQ(bake::FAMILY_NAMES[static_cast<size_t>(p.Stages.back().Family)], std::string("Blue")) << c.Body;
        // Centred: the picture's extent sits in the middle of the canvas.
        engine::vector::Bounds b;
        for (const bake::Stage& s : p.Stages)
            for (const bake::StageShape& sh : s.Shapes) b.Add(engine::vector::FillBounds(sh.Path));
        EXPECT_NEAR((b.MinX + b.MaxX) / 2, bake::CANVAS_WIDTH / 2, 1.0) << c.Body;
        EXPECT_NEAR((b.MinY + b.MaxY) / 2, bake::CANVAS_HEIGHT / 2, 1.0) << c.Body;
        EXPECT_GT(b.MinX, 0);
    }
}
