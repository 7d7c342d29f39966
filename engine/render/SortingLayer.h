#pragma once
// Sorting layers: named bands of drawing order, registered in order (the first is drawn
// first). Renderers and mask ranges refer to them by id; the value is the position. Only
// "Default" exists from the start; a game adds its own bands with Add, bottom to top.
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

class SortingLayer {
public:
    static int NameToID(std::string_view name);  // -1 when unknown
    static std::string IDToName(int id);         // "" when unknown
    static int GetLayerValueFromID(int id);      // position, 0 for unknown ids
    static int GetLayerValueFromName(std::string_view name);
    // Adds a layer at the top (or returns the existing id).
    static int Add(std::string_view name);
    // Adds a layer just above an existing one (or returns the existing id).
    static int InsertAbove(std::string_view name, std::string_view below);
    static std::vector<std::string> Names();
    static constexpr int DEFAULT_ID = 0;
};

// A renderer's place in the drawing order: sorting layer value, then order in layer.
struct SortingPosition {
    int layerValue = 0;
    int order = 0;
    auto operator<=>(const SortingPosition&) const = default;
};

}  // namespace engine::render
