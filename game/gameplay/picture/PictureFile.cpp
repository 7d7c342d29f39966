/*
 * Turns a picture's JSON into PictureData in two steps: records collect the raw fields over their
 * defaults, then Parse checks and converts them. Load resolves the path, reads the text and passes
 * it to Parse. A bad canvas or stage list refuses the picture with `error` set, while faults
 * inside a stage are logged and loading goes on.
 */
#include "game/gameplay/picture/PictureFile.h"

#include <array>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"

namespace Game::Gameplay::Picture {

namespace {

// The position in this list is cast straight to ::ExtraColorType, so the order must match that
// enum: "Brown" becomes value 2.
constexpr std::array<const char*, 12> FAMILY_NAMES = {"Black", "Gray",   "Brown", "Beige",  "Violet", "Green",
                                                      "Blue",  "Yellow", "Pink",  "Orange", "Red",    "White"};

struct PathRecord {
    std::string D;
    std::string FillRule;
    template <typename V>
    void Fields(V& v) {
        v("D", D);
        v("FillRule", FillRule);
    }
};

struct StageRecord {
    std::string Color = "#ffffff";
    std::string ExtraColorType = "White";
    std::vector<PathRecord> Paths;
    template <typename V>
    void Fields(V& v) {
        v("Color", Color);
        v("ExtraColorType", ExtraColorType);
        v("Paths", Paths);
    }
};

struct PictureRecord {
    std::string Name;
    std::vector<double> Canvas;
    std::optional<std::vector<StageRecord>> Stages;
    template <typename V>
    void Fields(V& v) {
        v("Name", Name);
        v("Canvas", Canvas);
        v("Stages", Stages);
    }
};

}  // namespace

std::string PictureFile::ResourcePath(const std::string& pictureId) {
    // An id containing a slash is taken as a full resource path already; a bare one gets the
    // folder put in front.
    return pictureId.find('/') == std::string::npos ? "Game/Pictures/" + pictureId : pictureId;
}

bool PictureFile::Load(const std::string& resourcePath, PictureData& out, std::string& error) {
    const std::string fileName = resourcePath + ".json";
    const auto file = engine::Resources::Resolve(fileName);
    if (file.empty()) {
        error = fileName + " lies outside the resource folder";
        return false;
    }
    std::string text;
    if (!engine::io::File::ReadAll(file, text, &error, MAX_FILE_BYTES)) return false;
    return Parse(fileName, text, out, error);
}

bool PictureFile::Parse(std::string_view fileName, std::string_view text, PictureData& out, std::string& error) {
    PictureRecord record;
    std::string problems;
    if (!engine::io::JsonFile::Read(fileName, text, record, problems)) {
        error = problems;
        return false;
    }
    const std::string file(fileName);
    PictureData data;
    data.Name = record.Name;
    // With any other number of values, data keeps its default 500 by 650, which would pass the
    // size test; that is why canvasOk checks the count again.
    if (record.Canvas.size() == 2) {
        data.CanvasWidth = record.Canvas[0];
        data.CanvasHeight = record.Canvas[1];
    }
    const bool canvasOk = record.Canvas.size() == 2 && data.CanvasWidth > 0 && data.CanvasHeight > 0 &&
                          data.CanvasWidth < MAX_CANVAS_SIDE && data.CanvasHeight < MAX_CANVAS_SIDE;
    if (!canvasOk) {
        // The reader's problems are appended because a mistyped field may be the reason the canvas
        // is missing.
        error = file + ": Canvas: expected a width and a height between 0 and " + std::to_string(int(MAX_CANVAS_SIDE)) +
                (problems.empty() ? "" : " (" + problems + ")");
        return false;
    }
    if (!record.Stages || record.Stages->empty()) {
        error = file + ": Stages: expected a list of at least one stage" +
                (problems.empty() ? "" : " (" + problems + ")");
        return false;
    }
    for (const StageRecord& s : *record.Stages) {
        PictureData::Stage st;
        if (!engine::Color::FromHex(s.Color.c_str(), st.Color))
            engine::Log::Warning(file + ": bad stage colour " + s.Color);
        // A name not in the list matches nothing and leaves the stage at White.
        for (size_t f = 0; f < FAMILY_NAMES.size(); ++f)
            if (s.ExtraColorType == FAMILY_NAMES[f]) st.ExtraColorType = static_cast<::ExtraColorType>(f);
        // Paths without data are dropped, and any fill rule other than exactly "evenodd" gives
        // false. A stage left with no paths is still added, so later stages keep their index.
        for (const PathRecord& p : s.Paths)
            if (!p.D.empty()) st.Paths.emplace_back(p.D, p.FillRule == "evenodd");
        data.Stages.push_back(std::move(st));
    }
    // The picture is still playable; the mistyped fields are content faults to mend.
    if (!problems.empty()) engine::Log::Error(problems);
    // `out` is written only here, so a refused picture leaves the caller's data untouched.
    out = std::move(data);
    return true;
}

}  // namespace Game::Gameplay::Picture
