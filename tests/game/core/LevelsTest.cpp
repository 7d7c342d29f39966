// The level catalogue: levels loaded by index from the folder of the order in force,
// their names, the end of the catalogue, damaged files, and snapshots read back.
#include "SpineFixture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "game/core/Level.h"
#include "game/core/LevelSpawner.h"
#include "game/core/LevelsManager.h"
#include "engine/render/Sprite.h"
#include "tests/support/RequiredContent.h"

using namespace spine_test;
using Game::Core::GameEngine;
using Game::Core::Level;

namespace {

// Writes an opaque RGBA PNG whose red channel holds the pixel's running number, row by row from
// the top, so a test can tell where a pixel landed. The number is kept to 8 bits, so it is unique
// only in images of up to 256 pixels; the 6 x 4 image used below needs 24.
void WritePng(const std::filesystem::path& file, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(i);
        rgba[i * 4 + 1] = 10;
        rgba[i * 4 + 2] = 20;
        rgba[i * 4 + 3] = 255;
    }
    png_image image;
    // libpng's simplified API needs the struct zeroed, with its version set, before a write.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // The zeros ask for no conversion to 8 bits and for tightly packed rows, top row first.
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr));
}

}  // namespace

TEST_F(SpineTest, TheOrderInForceChoosesTheFolderAtEachLoad) {
    WriteLevel(0, 5, "Game/Pictures/first", "Blue");
    WriteLevel(1, 5, "Game/Pictures/second", "Red");
    Launch();
    auto* levels = GameEngine::LevelsManager();
    struct Case {
        int order;
        const char* picture;
        ExtraColorType next;
    };
    // Orders 0 and 1 each have their own folder; 2 and -1 have none and fall back to the folder of
    // order 0.
    for (const Case& c :
         {Case{0, "Game/Pictures/first", ExtraColorType::Blue}, Case{1, "Game/Pictures/second", ExtraColorType::Red},
          Case{2, "Game/Pictures/first", ExtraColorType::Blue},
          Case{-1, "Game/Pictures/first", ExtraColorType::Blue}}) {
        SCOPED_TRACE(c.order);
        // Both folders hold an index 5 and the order changes on the running engine, so a level
        // cached by index alone would bring back the previous order's picture.
        Engine()->Order = c.order;
        auto level = levels->GetLevelByIndex<Level>(5);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Picture, c.picture);
        EXPECT_EQ(level->Index(), 5);
        EXPECT_EQ(level->Number(), 6);
        EXPECT_EQ(level->NextLevelFirstStageExtraColorType, c.next);
    }
}

TEST_F(SpineTest, IndexComesFromTheAssetName) {
    struct Case {
        const char* name;
        int32_t index;
    };
    // The name must be "Level_", case included, followed by nothing but a whole number that fits
    // int32_t. 99999999999 is above 2147483647 and so leaves the index unset, as does the x in
    // Level_3x. A minus sign is accepted: the name alone gets no range check.
    const Case cases[] = {
        {"Level_3", 3},
        {"Level_172", 172},
        {"Level_", Level::UNSET_INDEX},
        {"Lvl_3", Level::UNSET_INDEX},
        {"Level_3x", Level::UNSET_INDEX},
        {"Level_99999999999", Level::UNSET_INDEX},
        {"Level_-2", -2},
        {"level_3", Level::UNSET_INDEX},
    };
    for (const Case& c : cases) {
        Level level(c.name);
        EXPECT_EQ(level.Index(), c.index) << c.name;
    }
    EXPECT_EQ(Level("Level_3").Number(), 4);
}

TEST_F(SpineTest, OutsideTheCatalogueThereIsNoLevel) {
    WriteLevel(0, 171, "Game/Pictures/a");
    WriteLevel(0, 172, "Game/Pictures/b");
    Launch();
    auto* levels = GameEngine::LevelsManager();
    auto last = levels->GetLevelByIndex<Level>(172);
    ASSERT_NE(last, nullptr);
    // The catalogue does not wrap: nothing follows 172 here, whereas HomeState's GetNextLevelIndex
    // goes back to 0.
    EXPECT_EQ(levels->GetNextLevel(*last), nullptr);
    auto before = levels->GetLevelByIndex(171);
    ASSERT_NE(before, nullptr);
    auto next = levels->GetNextLevel<Level>(*before);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Index(), 172);
    // -1 and 173 lie outside the range 0 to 172, while 40 lies inside it but has no file; both
    // kinds give null.
    for (int index : {-1, 173, 40}) EXPECT_EQ(levels->GetLevelByIndex(index), nullptr) << index;
}

TEST_F(SpineTest, ADamagedLevelFileIsReportedAndYieldsNoLevel) {
    struct Case {
        // A std::string and not a char pointer, because one case begins with a zero byte, which
        // would end a C string at length 0.
        std::string text;
        const char* reason;
    };
    // A case's place in the list is its level index, so the expected reason names that file, and
    // inserting a case in the middle shifts the numbers of those after it. Where the text is not a
    // JSON object only the file name is expected, otherwise the field and the complaint too.
    const Case cases[] = {
        {"{ not json", "Level_0.json"},
        {"[1, 2]", "Level_1.json"},
        {R"({"Index": 4})", "Level_2.json: Picture: expected the picture's resource path"},
        {R"({"Picture": "Game/Pictures/a", "NextLevelFirstStageExtraColorType": "Mauve"})",
         "Level_3.json: NextLevelFirstStageExtraColorType: expected a colour name, not \"Mauve\""},
        {"", "Level_4.json"},
        {R"({"Picture": "Game/Pic)", "Level_5.json"},
        {std::string("\x00\x9c\xff\x13{\"Picture", 11), "Level_6.json"},
        {R"({"Picture": 5})", "Level_7.json: Picture: expected a string"},
        {R"({"Picture": "Game/Pictures/a", "NextLevelFirstStageExtraColorType": 40})",
         "Level_8.json: NextLevelFirstStageExtraColorType: expected a colour name, not number"},
    };
    Launch();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteRawLevel(0, index, c.text);
        // Cleared in each pass, because "is not a level" would otherwise match the error left by
        // the pass before.
        harness->Logs().Clear();
        EXPECT_EQ(GameEngine::LevelsManager()->GetLevelByIndex(index), nullptr);
        EXPECT_TRUE(harness->Logs().Contains("is not a level", engine::LogLevel::Error));
        EXPECT_TRUE(harness->Logs().Contains(c.reason, engine::LogLevel::Error)) << c.reason;
        ++index;
    }
}

TEST_F(SpineTest, SnapshotsAreReadBackOnlyForFinishedLevels) {
    Launch();
    auto* levels = GameEngine::LevelsManager();
    EXPECT_EQ(levels->GetLevelMiniature(3), nullptr);

    // Unequal sides reveal swapped dimensions. The last pixel of the file's first row has red 5;
    // in a flipped image the same spot would hold 3 * 6 + 5 = 23.
    WritePng(root / "data" / "Level_3.png", 6, 4);
    auto sprite = levels->GetLevelMiniature(3);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture()->Width(), 6);
    EXPECT_EQ(sprite->GetTexture()->Height(), 4);
    EXPECT_EQ(sprite->GetRect().x, 0);
    EXPECT_EQ(sprite->GetRect().y, 0);
    EXPECT_EQ(sprite->GetRect().width, 6);
    EXPECT_EQ(sprite->GetRect().height, 4);
    EXPECT_EQ(sprite->Pivot(), engine::Vector2(0.5f, 0.5f));
    // The file's first row is the texture's top row.
    EXPECT_EQ(sprite->GetTexture()->GetPixel32(5, 3).r, 5);

    // A damaged file is reported and treated as no snapshot.
    std::ofstream(root / "data" / "Level_4.png") << "\x89PNG but not really";
    // Gives the same null as an absent file, with a Warning in the log where a damaged level file
    // logs an Error.
    EXPECT_EQ(levels->GetLevelMiniature(4), nullptr);
    EXPECT_TRUE(harness->Logs().Contains("Level snapshot unreadable", engine::LogLevel::Warning));
}

TEST_F(SpineTest, TheSpawnerPlacesThePictureAtItsPositionAndCleansUp) {
    WriteLevel(0, 2, "Game/Pictures/kite");
    Launch();
    auto* spawner = engine::FindObjectOfType<Game::Core::LevelSpawner>();
    ASSERT_NE(spawner, nullptr);
    // Moved off the origin, so that a picture left at a default position would fail the check
    // below.
    spawner->GetTransform()->SetPosition({1, 2, 0});
    auto level = GameEngine::LevelsManager()->GetLevelByIndex<Level>(2);
    engine::GameObject* picture = spawner->FreshSpawn(level);
    ASSERT_NE(picture, nullptr);
    // Named after the level's picture (the scene's picture template prefixes it).
    EXPECT_NE(picture->name.find("Game/Pictures/kite"), std::string::npos) << picture->name;
    EXPECT_EQ(picture->GetTransform()->Position(), engine::Vector3(1, 2, 0));
    EXPECT_EQ(spawner->LastLevel(), level);
    spawner->CleanUp();
    harness->Step();
    // The plain pointer stays non-null after CleanUp, so the result rests on IsAlive, asked once a
    // frame has passed.
    EXPECT_FALSE(picture && engine::IsAlive(spawner->LastPicture()));
}

// The baked catalogue, when the baker has run in this build.
TEST_F(SpineTest, EveryBakedLevelOfBothOrdersLoads) {
    const char* binary = std::getenv("STENCIL_BINARY_DIR");
    std::filesystem::path assets = binary ? std::filesystem::path(binary) / "assets" : std::filesystem::path();
    // Level_0 of order 0 stands for the whole bake: without it the test is skipped, and with it
    // each level of both orders must load.
    if (assets.empty() || !std::filesystem::exists(assets / "Game/Levels_0/Level_0.json"))
        SKIP_WITHOUT_CONTENT("no baked assets in this build");
    Launch();
    // Changed after Launch, which works because levels are looked up at each load and not gathered
    // at launch.
    engine::Resources::SetRoot(assets);
    for (int order : {0, 1}) {
        Engine()->Order = order;
        for (int i = 0; i < GameEngine::LEVELS_COUNT; ++i) {
            auto level = GameEngine::LevelsManager()->GetLevelByIndex<Level>(i);
            ASSERT_NE(level, nullptr) << order << "/" << i;
            EXPECT_EQ(level->Index(), i);
            // Picture holds a resource path without its extension. The check is for the file's
            // presence; its contents are not read here.
            EXPECT_TRUE(engine::Resources::Exists(level->Picture + ".json")) << level->Picture;
        }
        EXPECT_EQ(GameEngine::LevelsManager()->GetLevelByIndex(GameEngine::LEVELS_COUNT), nullptr);
    }
}
