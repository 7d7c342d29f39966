#include "game/rewards/extracolor/ExtraColor.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Game::Rewards {

namespace {
constexpr std::array<const char*, 12> RESOURCE_NAMES = {"Black", "Gray", "Brown", "Beige",  "Violet", "Green",
                                                        "Blue",  "Yellow", "Pink", "Orange", "Red",    "White"};
constexpr std::array<const char*, 3> ARRAY_KEYS = {"Patterns", "SprayPatterns", "MiniPatterns"};
const std::string EMPTY;
}  // namespace

std::string ExtraColor::ResourceName(ExtraColorType type) {
    if (!IsRealExtraColor(type)) return {};
    return RESOURCE_NAMES[static_cast<size_t>(type)];
}

bool ExtraColor::ParseResourceName(const std::string& name, ExtraColorType& out) {
    for (size_t i = 0; i < RESOURCE_NAMES.size(); ++i)
        if (name == RESOURCE_NAMES[i]) {
            out = static_cast<ExtraColorType>(i);
            return true;
        }
    return false;
}

const std::string& ExtraColor::ImagePath(Kind kind, int index) const {
    if (index < 0 || index >= PATTERNS_COUNT) return EMPTY;
    return _images[static_cast<size_t>(kind)][static_cast<size_t>(index)].Path;
}

std::shared_ptr<engine::render::Sprite> ExtraColor::Get(Kind kind, int index) const {
    if (index < 0 || index >= PATTERNS_COUNT) {
        engine::Log::Error("Extra colour " + ResourceName(Type) + " has no pattern " + std::to_string(index));
        return nullptr;
    }
    const Slot& slot = _images[static_cast<size_t>(kind)][static_cast<size_t>(index)];
    if (!slot.Tried) {
        slot.Tried = true;
        std::filesystem::path file = engine::Resources::Resolve(slot.Path + ".png");
        std::string error;
        std::shared_ptr<engine::render::Texture2D> texture;
        if (!file.empty()) texture = engine::render::Texture2D::LoadPNGFile(file.string(), &error);
        if (texture)
            slot.Sprite = engine::render::Sprite::Create(texture);
        else
            engine::Log::Error("Extra colour image " + slot.Path + " could not be loaded" +
                               (error.empty() ? std::string() : ": " + error));
    }
    return slot.Sprite;
}

std::shared_ptr<ExtraColor> ExtraColor::FromJson(const std::string& text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto asset = std::make_shared<ExtraColor>();
    auto type = j.find("Type");
    if (type == j.end() || !type->is_string() || !ParseResourceName(type->get<std::string>(), asset->Type)) {
        error = "no known \"Type\"";
        return nullptr;
    }
    for (size_t k = 0; k < ARRAY_KEYS.size(); ++k) {
        auto list = j.find(ARRAY_KEYS[k]);
        if (list == j.end() || !list->is_array() || list->size() != PATTERNS_COUNT) {
            error = std::string("\"") + ARRAY_KEYS[k] + "\" must list " + std::to_string(PATTERNS_COUNT) + " images";
            return nullptr;
        }
        for (size_t i = 0; i < PATTERNS_COUNT; ++i) {
            const auto& item = (*list)[i];
            if (!item.is_string() || item.get<std::string>().empty()) {
                error = std::string("\"") + ARRAY_KEYS[k] + "\" holds a non-path";
                return nullptr;
            }
            asset->_images[k][i].Path = item.get<std::string>();
        }
    }
    return asset;
}

void ExtraColor::RegisterResourceLoader() {
    engine::Resources::RegisterLoader<ExtraColor>(
        [](const std::filesystem::path& root, const std::string& path) -> std::shared_ptr<ExtraColor> {
            std::ifstream in(root / (path + ".json"), std::ios::binary);
            if (!in) return nullptr;
            std::string text(MAX_FILE_BYTES + 1, '\0');
            in.read(text.data(), static_cast<std::streamsize>(MAX_FILE_BYTES + 1));
            auto got = static_cast<size_t>(in.gcount());
            if (got > MAX_FILE_BYTES) {
                engine::Log::Error("Extra colour file " + path + ".json is too large");
                return nullptr;
            }
            text.resize(got);
            std::string error;
            auto asset = FromJson(text, error);
            if (!asset) engine::Log::Error("Extra colour file " + path + ".json is not an extra colour: " + error);
            return asset;
        });
}

}  // namespace Game::Rewards
