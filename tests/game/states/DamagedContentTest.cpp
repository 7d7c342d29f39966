// The game on a copy of its baked resources with one file damaged: a wrong-typed field
// is reported and the level still plays; a level that cannot be played (its file or its
// picture missing, empty, truncated, random, mistyped, without stages, without a canvas
// or outside the resource folder) is reported and the next level is played instead; with
// no playable level left the player is taken home. The game never stops.
#include "tests/game/states/FlowFixture.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/JsonRecord.h"
#include "game/ui/screens/UIController.h"

using namespace flow_test;

namespace {

constexpr const char* LEVEL_0 = "Game/Levels_0/Level_0.json";

class DamagedContentTest : public FlowTest {
public:
    void SetUp() override {
        FlowTest::SetUp();
        if (assets.empty()) return;
        copy = root / "assets";
        fs::copy(assets, copy, fs::copy_options::recursive);
        engine::Resources::SetRoot(copy);
    }
    void Write(const std::string& resource, const std::string& text) {
        std::ofstream(copy / resource, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const std::string& resource) {
        std::ifstream in(copy / resource, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sets one value of a baked JSON file, found by its JSON pointer.
    void SetAt(const std::string& resource, const std::string& pointer, engine::io::Json value) {
        auto doc = engine::io::Json::parse(Read(resource));
        doc[engine::io::Json::json_pointer(pointer)] = std::move(value);
        Write(resource, doc.dump());
    }
    // The picture file that level 0 paints, as the baker wrote it.
    std::string FirstPicture() {
        const auto level = engine::io::Json::parse(Read(LEVEL_0), nullptr, false);
        return level.is_object() ? level.value("Picture", std::string()) + ".json" : std::string();
    }
    fs::path copy;
    using FlowTest::root;
};

// One damage a case, each in a fresh copy of the baked content, side by side.
struct Case {
    const char* name;
    void (*damage)(DamagedContentTest&);
    int playedLevel;
    const char* reported;
};
const Case CASES[] = {
    {"stage colour of the wrong type", [](DamagedContentTest& t) { t.SetAt(t.FirstPicture(), "/Stages/0/Color", 5); },
     0, "Stages[0].Color: expected a string"},
    {"picture name of the wrong type", [](DamagedContentTest& t) { t.SetAt(t.FirstPicture(), "/Name", 12); }, 0,
     "Name: expected a string"},
    {"level file missing", [](DamagedContentTest& t) { fs::remove(t.copy / LEVEL_0); }, 1,
     "Level 0 cannot be loaded; going on with level 1"},
    {"level file empty", [](DamagedContentTest& t) { t.Write(LEVEL_0, ""); }, 1, "Level_0.json is not a level"},
    {"level file truncated", [](DamagedContentTest& t) { t.Write(LEVEL_0, t.Read(LEVEL_0).substr(0, 20)); }, 1,
     "Level_0.json is not a level"},
    {"level file of random bytes",
     [](DamagedContentTest& t) { t.Write(LEVEL_0, std::string("\xd3\x01\x9f\x00\x7f", 5)); }, 1,
     "Level_0.json is not a level"},
    {"level picture of the wrong type", [](DamagedContentTest& t) { t.Write(LEVEL_0, R"({"Picture": 3})"); }, 1,
     "Level_0.json: Picture: expected a string"},
    {"picture missing", [](DamagedContentTest& t) { fs::remove(t.copy / t.FirstPicture()); }, 1,
     "Level 0 cannot be played"},
    {"picture without stages",
     [](DamagedContentTest& t) { t.Write(t.FirstPicture(), R"({"Canvas": [500, 650], "Stages": []})"); }, 1,
     "Stages: expected a list of at least one stage"},
    {"picture of a zero canvas",
     [](DamagedContentTest& t) {
         t.SetAt(t.FirstPicture(), "/Canvas", engine::io::Json::array({0, 0}));
     },
     1, "Canvas: expected a width and a height"},
    {"picture outside the resource folder",
     [](DamagedContentTest& t) {
         fs::copy_file(t.copy / t.FirstPicture(), t.root / "outside.json");
         t.Write(LEVEL_0, R"({"Picture": "../outside", "NextLevelFirstStageExtraColorType": "Blue"})");
     },
     1, "outside the resource folder"},
};

class DamagedFirstLevelTest : public DamagedContentTest, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedFirstLevelTest, IsReportedAndTheNextOneIsPlayed) {
    const Case& c = CASES[GetParam()];
    SCOPED_TRACE(c.name);
    c.damage(*this);
    Launch();
    EXPECT_TRUE(harness->Logs().Contains(c.reported, engine::LogLevel::Error)) << c.reported;
    ASSERT_EQ(StateName(), "GameplayState");
    ASSERT_NE(Data().CurrentLevel, nullptr);
    EXPECT_EQ(Data().CurrentLevel->Index(), c.playedLevel);
    ASSERT_NE(Gameplay()->CurrentPicture(), nullptr);
    EXPECT_FALSE(Gameplay()->CurrentPicture()->Stages().empty());
    // The player can paint: the first stencil pins and input comes on.
    EXPECT_TRUE(harness->StepUntil([this] { return Player()->AllowInput; }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFirstLevelTest, ::testing::Range(0, int(std::size(CASES))),
                         [](const auto& info) {
                             std::string name;
                             bool up = true;
                             for (const char* p = CASES[info.param].name; *p; ++p) {
                                 if (*p == ' ') {
                                     up = true;
                                 } else {
                                     name += up ? char(std::toupper(*p)) : *p;
                                     up = false;
                                 }
                             }
                             return name;
                         });

TEST_F(DamagedContentTest, WithNoPlayableLevelLeftThePlayerIsTakenHome) {
    if (assets.empty()) return;
    Launch();
    ASSERT_EQ(StateName(), "GameplayState");
    auto last = LevelAt(Game::Core::GameEngine::LEVELS_COUNT - 1);
    ASSERT_NE(last, nullptr);
    Write(last->Picture + ".json", "{}");
    Data().CurrentLevel = last;  // as the level select's last button leaves it
    States()->SwitchState("GameplayState");
    EXPECT_TRUE(harness->Logs().Contains("Level 172 cannot be played", engine::LogLevel::Error));
    EXPECT_TRUE(harness->Logs().Contains("No level from 173 on can be loaded", engine::LogLevel::Error));
    EXPECT_EQ(StateName(), "HomeState");
    harness->StepSeconds(1.0);
    EXPECT_EQ(Visible(UI()->MasterCanvas()), "Home");
}

}  // namespace
