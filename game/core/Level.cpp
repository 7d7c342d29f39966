#include "game/core/Level.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/ILevel.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Core {
namespace {

constexpr std::string_view PREFIX = "Level_";
// A level file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize MAX_LEVEL_FILE_BYTES = 64 * 1024;

bool ParseExtraColor(const nlohmann::json& value, ExtraColorType& out) {
    if (value.is_number_integer()) {
        int v = value.get<int>();
        if (v < 0 || v > static_cast<int>(ExtraColorType::Null)) return false;
        out = static_cast<ExtraColorType>(v);
        return true;
    }
    if (!value.is_string()) return false;
    std::string name = value.get<std::string>();
    if (name == "Null") {
        out = ExtraColorType::Null;
        return true;
    }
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
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && ptr == last) _index = value;
    }
    return _index;
}

std::shared_ptr<Level> Level::FromJson(const std::string& assetName, std::string_view text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto level = std::make_shared<Level>(assetName);
    auto picture = j.find("Picture");
    if (picture == j.end() || !picture->is_string() || picture->get<std::string>().empty()) {
        error = "no \"Picture\"";
        return nullptr;
    }
    level->Picture = picture->get<std::string>();
    auto next = j.find("NextLevelFirstStageExtraColorType");
    if (next != j.end() && !ParseExtraColor(*next, level->NextLevelFirstStageExtraColorType)) {
        error = "unknown \"NextLevelFirstStageExtraColorType\"";
        return nullptr;
    }
    return level;
}

void Level::RegisterResourceLoader() {
    engine::Resources::RegisterLoader<ILevel>(
        [](const std::filesystem::path& root, const std::string& path) -> std::shared_ptr<ILevel> {
            std::filesystem::path file = root / (path + ".json");
            std::ifstream in(file, std::ios::binary);
            if (!in) return nullptr;  // no such level: the caller gets none
            std::string text(static_cast<size_t>(MAX_LEVEL_FILE_BYTES) + 1, '\0');
            in.read(text.data(), MAX_LEVEL_FILE_BYTES + 1);
            std::streamsize got = in.gcount();
            if (got > MAX_LEVEL_FILE_BYTES) {
                engine::Log::Error("Level file " + path + ".json is too large");
                return nullptr;
            }
            text.resize(static_cast<size_t>(got));
            std::string error;
            auto level = Level::FromJson(file.stem().string(), text, error);
            if (!level) engine::Log::Error("Level file " + path + ".json is not a level: " + error);
            return level;
        });
}

}  // namespace Game::Core
