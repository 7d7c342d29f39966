/*
 * Keeps the process-wide list of sorting layers, where the position in the list is the layer's
 * sorting value. Ids stay fixed once given, while values shift when a layer is inserted lower
 * down, so callers store the id and look the value up.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine::render {
namespace {
struct Layer {
    std::string name;
    int id;
};
std::vector<Layer>& Layers() {
    static std::vector<Layer> layers = {{"Default", 0}};
    return layers;
}
int NextId() {
    int m = 0;
    for (auto& l : Layers()) m = std::max(m, l.id);
    return m + 1;
}
}  // namespace

int SortingLayer::NameToID(std::string_view name) {
    for (auto& l : Layers())
        if (l.name == name) return l.id;
    return -1;
}

std::string SortingLayer::IDToName(int id) {
    for (auto& l : Layers())
        if (l.id == id) return l.name;
    return {};
}

// An unknown id gets value 0, the same as the first layer.
int SortingLayer::GetLayerValueFromID(int id) {
    auto& ls = Layers();
    for (size_t i = 0; i < ls.size(); ++i)
        if (ls[i].id == id) return static_cast<int>(i);
    return 0;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    int id = NameToID(name);
    return id < 0 ? 0 : GetLayerValueFromID(id);
}

int SortingLayer::Add(std::string_view name) {
    if (int id = NameToID(name); id >= 0) return id;
    int id = NextId();
    Layers().push_back({std::string(name), id});
    return id;
}

int SortingLayer::InsertAbove(std::string_view name, std::string_view below) {
    if (int id = NameToID(name); id >= 0) return id;
    auto& ls = Layers();
    auto it = std::find_if(ls.begin(), ls.end(), [&](const Layer& l) { return l.name == below; });
    int id = NextId();
    // With Default (id 0) and A (id 1), inserting B above Default gives B id 2 and value 1, and
    // A's value moves from 1 to 2. When the layer below is not found, the new one goes last.
    ls.insert(it == ls.end() ? ls.end() : it + 1, {std::string(name), id});
    return id;
}

std::vector<std::string> SortingLayer::Names() {
    std::vector<std::string> out;
    for (auto& l : Layers()) out.push_back(l.name);
    return out;
}

}  // namespace engine::render
