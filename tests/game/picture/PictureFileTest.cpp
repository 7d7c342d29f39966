// The picture file reader: a mistyped field is reported with the file and the field and
// the picture still loads with that field's default; a file that is not a playable
// picture (no canvas, no stages, not JSON, outside the resource folder) is refused with
// a reason. Nothing is thrown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gameplay/picture/PictureFile.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Game::Gameplay::Picture::PictureData;
using Game::Gameplay::Picture::PictureFile;

// Gives the reader small JSON texts and checks its result, the data it fills in and the message it
// leaves. The reader reports in two ways: a mistyped field goes to the error log while the call
// still succeeds, and a refusal returns false with the reason in the error string. The first two
// tests hand text straight to Parse, where this name only serves to label messages. The last one
// writes real files and goes through Load, which depends on the resource root set beforehand.
constexpr const char* FILE_NAME = "Game/Pictures/kite.json";

// The stage text is placed between the list brackets as it is, so it may hold several elements or
// none: Picture("") ends in an empty Stages list. The head can likewise carry several members, or
// a faulty Canvas.
std::string Picture(const std::string& stage, const std::string& head = R"("Canvas": [500, 650])") {
    return "{" + head + R"(, "Stages": [)" + stage + "]}";
}

TEST(PictureFile, AMistypedFieldIsReportedAndKeepsItsDefault) {
    struct Case {
        std::string text;
        const char* problem;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*check)(const PictureData&);
    };
    const std::string path = R"({"D": "M0 0 H10 V10 Z"})";
    const Case cases[] = {
        {Picture(R"({"Paths": [)" + path + "]}", R"("Name": 5, "Canvas": [500, 650])"),
         "kite.json: Name: expected a string", [](const PictureData& d) { EXPECT_EQ(d.Name, ""); }},
        {Picture(R"({"Color": 5, "Paths": [)" + path + "]}"), "kite.json: Stages[0].Color: expected a string",
         [](const PictureData& d) { EXPECT_EQ(d.Stages[0].Color, engine::Color(1, 1, 1, 1)); }},
        {Picture(R"({"ExtraColorType": 5, "Paths": [)" + path + "]}"),
         "kite.json: Stages[0].ExtraColorType: expected a string",
         [](const PictureData& d) { EXPECT_EQ(d.Stages[0].ExtraColorType, ExtraColorType::White); }},
        {Picture(R"({"Paths": [{"D": "M0 0 H10 V10 Z", "FillRule": 5}]})"),
         "kite.json: Stages[0].Paths[0].FillRule: expected a string",
         [](const PictureData& d) {
             ASSERT_EQ(d.Stages[0].Paths.size(), 1u);
             // The second member is the even-odd flag; with a mistyped FillRule it stays false.
             EXPECT_FALSE(d.Stages[0].Paths[0].second);
         }},
        {Picture(R"({"Paths": [{"D": 5}, {"D": "M0 0 H10 V10 Z", "FillRule": "evenodd"}]})"),
         "kite.json: Stages[0].Paths[0].D: expected a string",
         [](const PictureData& d) {
             // The path with the mistyped D is dropped, so the file's second path becomes Paths[0]
             // in the data. The message still counts by position in the file.
             ASSERT_EQ(d.Stages[0].Paths.size(), 1u);
             EXPECT_TRUE(d.Stages[0].Paths[0].second);
         }},
        {Picture(R"(7, {"Color": "#ff0000", "Paths": [)" + path + "]}"), "kite.json: Stages[0]: expected an object",
         [](const PictureData& d) {
             // The number 7 is skipped as a stage, and the red stage after it moves up to index 0.
             ASSERT_EQ(d.Stages.size(), 1u);
             EXPECT_EQ(d.Stages[0].Color, engine::Color(1, 0, 0, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each row keeps a message from an earlier row from satisfying this one.
        LogCapture log;
        PictureData data;
        std::string error;
        ASSERT_TRUE(PictureFile::Parse(FILE_NAME, c.text, data, error)) << error;
        EXPECT_TRUE(log.Contains(c.problem, LogLevel::Error));
        c.check(data);
    }
}

TEST(PictureFile, WhatIsNotAPlayablePictureIsRefusedWithTheReason) {
    const std::string stage = R"({"Paths": [{"D": "M0 0 H10 V10 Z"}]})";
    const std::string whole = Picture(stage);
    struct Case {
        std::string text;
        // Only a part of the message has to match. Rows for broken JSON ask for no more than the
        // file name, so the parser's own wording is left open.
        const char* reason;
    };
    const Case cases[] = {
        {"", "kite.json"},
        {"not json", "kite.json"},
        {whole.substr(0, whole.size() / 2), "kite.json"},
        {"\x89PNG\r\n\x1a\n\x01\xff", "kite.json"},
        {"[1, 2]", "kite.json"},
        {R"({"Stages": 3})", "kite.json: Canvas: expected a width and a height"},
        {Picture(stage, R"("Canvas": [0, 650])"), "kite.json: Canvas"},
        {Picture(stage, R"("Canvas": [500])"), "kite.json: Canvas"},
        {Picture(stage, R"("Canvas": ["500", 650])"), "Canvas[0]: expected a number"},
        {Picture(stage, R"("Canvas": [1e9, 650])"), "kite.json: Canvas"},
        {Picture(""), "kite.json: Stages: expected a list of at least one stage"},
        {R"({"Canvas": [500, 650], "Stages": {}})", "kite.json: Stages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PictureData data;
        std::string error;
        EXPECT_FALSE(PictureFile::Parse(FILE_NAME, c.text, data, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PictureFile, OnlyFilesInsideTheResourceFolderAreRead) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto root = std::filesystem::temp_directory_path() / ("picture-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets/Game/Pictures");
    // This file is a playable picture just like the one inside, so its refusal can only come from
    // where it lies.
    std::ofstream(root / "outside.json") << Picture(R"({"Paths": [{"D": "M0 0 H10 V10 Z"}]})");
    std::ofstream(root / "assets/Game/Pictures/kite.json") << Picture(R"({"Paths": [{"D": "M0 0 H10 V10 Z"}]})");
    engine::Resources::SetRoot(root / "assets");
    PictureData data;
    std::string error;
    EXPECT_TRUE(PictureFile::Load(PictureFile::ResourcePath("kite"), data, error)) << error;
    // Resource paths carry no extension, so this one leads to outside.json one level above the
    // root.
    EXPECT_FALSE(PictureFile::Load("../outside", data, error));
    EXPECT_NE(error.find("outside the resource folder"), std::string::npos) << error;
    EXPECT_FALSE(PictureFile::Load("Game/Pictures/missing", data, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    // The root is reset before the folder is deleted, so later tests in the same process do not
    // look for resources in a folder that is gone.
    engine::Resources::SetRoot({});
    std::filesystem::remove_all(root);
}

}  // namespace
