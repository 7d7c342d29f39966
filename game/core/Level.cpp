/*
 * Turns a baked JSON level file into a Level. The registered loader reads the file under a size
 * limit, passes the text with the file's stem to FromJson, and logs the error when that gives
 * null. The stem becomes the asset name, and Index later parses the level's number out of it, so
 * renaming a file changes its index.
 */
#include "game/core/Level.h"

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"
#include "game/core/ILevel.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Core {
namespace {

constexpr std::string_view PREFIX = "Level_";
// A level file is a few hundred bytes; anything far larger is not one.
constexpr size_t MAX_LEVEL_FILE_BYTES = 64 * 1024;

// The baked form; the colour may be written as its name or its value.
struct LevelFile {
    std::string Picture;
    // Kept as raw JSON because the value may be a string or a number; ParseExtraColor tells them
    // apart.
    engine::io::Json NextLevelFirstStageExtraColorType;
    template <typename V>
    void Fields(V& v) {
        v("Picture", Picture);
        v("NextLevelFirstStageExtraColorType", NextLevelFirstStageExtraColorType);
    }
};

// Accepts an integer from 0 up to the value of Null, or a name. "Null" is matched in that exact
// case before the name is lowered; other names are looked up in EXTRA_COLORS, and the position
// found becomes the enum value, so that list must stay in the enum's order. On false, out is left
// unchanged.
bool ParseExtraColor(const engine::io::Json& value, ExtraColorType& out) {
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < 0 || v > static_cast<int64_t>(ExtraColorType::Null)) return false;
        out = static_cast<ExtraColorType>(v);
        return true;
    }
    if (!value.is_string()) return false;
    std::string name = value.get<std::string>();
    if (name == "Null") {
        out = ExtraColorType::Null;
        return true;
    }
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto& names = PrefsManager::ExtraColor::EXTRA_COLORS;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = static_cast<ExtraColorType>(i);
            return true;
        }
    return false;
}

}  // namespace

int32_t Level::Index() const {
    // Recomputed from the name on every read; the name never changes.
    if (_name.size() > PREFIX.size() && _name.compare(0, PREFIX.size(), PREFIX) == 0) {
        int32_t value = 0;
        const char* first = _name.data() + PREFIX.size();
        const char* last = _name.data() + _name.size();
        // "Level_12" gives 12, while "Level_12a" stops before the end and, like a number too big
        // for int32_t, leaves the index at UNSET_INDEX.
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && ptr == last) _index = value;
    }
    return _index;
}

std::shared_ptr<Level> Level::FromJson(const std::string& assetName, std::string_view fileName, std::string_view text,
                                       std::string& error) {
    LevelFile file;
    std::string problems;
    if (!engine::io::JsonFile::Read(fileName, text, file, problems)) {
        error = problems;
        return nullptr;
    }
    if (file.Picture.empty()) {
        // Read can succeed and still fill problems, so its message is used first when there is
        // one.
        error = problems.empty() ? std::string(fileName) + ": Picture: expected the picture's resource path" : problems;
        return nullptr;
    }
    auto level = std::make_shared<Level>(assetName);
    level->Picture = file.Picture;
    const auto& next = file.NextLevelFirstStageExtraColorType;
    // A null colour is allowed and keeps the level's default, ExtraColorType::Null.
    if (!next.is_null() && !ParseExtraColor(next, level->NextLevelFirstStageExtraColorType)) {
        error = std::string(fileName) + ": NextLevelFirstStageExtraColorType: expected a colour name, not " +
                (next.is_string() ? "\"" + next.get<std::string>() + "\"" : std::string(next.type_name()));
        return nullptr;
    }
    // A mistyped field that did not stop the level is still a content fault worth a line.
    if (!problems.empty()) engine::Log::Error(problems);
    return level;
}

void Level::RegisterResourceLoader() {
    engine::Resources::RegisterLoader<ILevel>(
        [](const std::filesystem::path& root, const std::string& path) -> std::shared_ptr<ILevel> {
            const std::string fileName = path + ".json";
            std::filesystem::path file = root / fileName;
            std::string text, readError;
            if (!engine::io::File::ReadAll(file, text, &readError, MAX_LEVEL_FILE_BYTES)) {
                engine::Log::Error("Level file " + fileName + " is not a level: " + readError);
                return nullptr;
            }
            std::string error;
            auto level = Level::FromJson(file.stem().string(), fileName, text, error);
            if (!level) engine::Log::Error("Level file " + fileName + " is not a level: " + error);
            return level;
        });
}

}  // namespace Game::Core
