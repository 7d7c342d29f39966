#pragma once
// The tunable look of the screens: positions, sizes, colours, fonts and durations read
// from the screens layout file, so a designer can change them without touching code.
// Anything missing from the file keeps the builder's default.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::Scene {

class ScreensLayout {
public:
    // Resource-relative path of the layout file (the baker copies content/layout there).
    static constexpr const char* RESOURCE_PATH = "Layout/screens.json";

    // Reads the file; a missing or broken file logs a warning and leaves the defaults.
    bool Load(const std::filesystem::path& file);
    // The resource root's copy, else the source tree's (development runs).
    static ScreensLayout LoadDefault();

    // Applies anchor, pivot, position and size of the named element when present.
    void Place(engine::ui::RectTransform* rect, const std::string& element) const;
    // Font size, colour and text of the named element on a text.
    void Style(engine::ui::Text* text, const std::string& element, const std::string& font) const;
    std::string TextOf(const std::string& element, const std::string& fallback) const;
    engine::Color ColorOf(const std::string& nameOrHex, engine::Color fallback) const;
    engine::Color ElementColor(const std::string& element, engine::Color fallback) const;
    float Timing(const std::string& name, float fallback) const;
    // A plain number of the named element ("buttonSize").
    float NumberOf(const std::string& element, const std::string& key, float fallback) const;
    std::string Font(const std::string& role, const std::string& fallback) const;

private:
    const nlohmann::json* Element(const std::string& element) const;
    nlohmann::json _doc = nlohmann::json::object();
};

}  // namespace Game::Scene
