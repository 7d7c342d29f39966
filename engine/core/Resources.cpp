/*
 * Turns a type and a relative path into a shared resource by finding the loader for the type and
 * calling it with the current root. Results are kept in a cache keyed by type and path, so later
 * loads return the same object. Root and cache sit in one static state, while the loaders are held
 * apart from it and survive a change of root. A loader must be registered before the first load of
 * its type.
 */
#include "engine/core/Resources.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ResourceState {
    std::filesystem::path root = "assets";
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

ResourceState& State() {
    static ResourceState s;
    return s;
}

// Compares whole path components, so "a/../b" is refused while "a..b/c" passes.
bool IsSafeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    State().root = root;
    // Cache keys don't contain the root, so entries from the old root would otherwise be returned
    // for the new one.
    State().cache.clear();
}

const std::filesystem::path& Resources::Root() { return State().root; }

std::map<std::type_index, Resources::UntypedLoader>& Resources::Loaders() {
    static std::map<std::type_index, UntypedLoader> loaders;
    return loaders;
}

std::filesystem::path Resources::Resolve(const std::string& path) {
    if (!IsSafeRelative(path)) return {};
    return State().root / path;
}

std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, const std::string& path) {
    auto key = std::make_pair(type, path);
    auto& cache = State().cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!IsSafeRelative(path)) {
        Log::Warning("Resource path refused: " + path);
        return nullptr;
    }
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        Log::Error("No resource loader registered for the type of " + path);
        return nullptr;
    }
    std::shared_ptr<void> res = lit->second(State().root, path);
    // A failed load isn't cached, so the next call for the same path runs the loader again.
    if (!res) return nullptr;
    cache[key] = res;
    return res;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder means the root itself; Resolve would refuse it and return an empty path.
    std::filesystem::path dir = folder.empty() ? State().root : Resolve(folder);
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return names;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Resources::Exists(const std::string& path) {
    auto p = Resolve(path);
    std::error_code ec;
    return !p.empty() && std::filesystem::exists(p, ec);
}

void Resources::Unload(const std::string& path) {
    // Drops the entries of all types loaded from this path. Code that still holds the shared
    // pointer keeps its resource.
    std::erase_if(State().cache, [&](const auto& kv) { return kv.first.second == path; });
}

void Resources::UnloadAll() { State().cache.clear(); }

}  // namespace engine
