#pragma once
// Resources loaded by path below a resource root (the baked asset folder). Loaders are
// registered per type; a loaded resource is cached until unloaded. Paths use "/" and
// never leave the root.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Resources {
public:
    // Loader: gets the full path without extension resolution; returns nullptr on failure.
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& root, const std::string& path)>;

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    template <typename T>
    static void RegisterLoader(Loader<T> loader) {
        Loaders()[std::type_index(typeid(T))] = [loader](const std::filesystem::path& root, const std::string& path) {
            return std::static_pointer_cast<void>(loader(root, path));
        };
    }

    // Cached; nullptr (and a warning) when missing or unloadable.
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadUntyped(std::type_index(typeid(T)), path));
    }

    // Names directly inside a resource folder (files and folders), sorted.
    static std::vector<std::string> List(const std::string& folder);
    static bool Exists(const std::string& path);
    // The file path of a resource path, or empty when it would leave the root.
    static std::filesystem::path Resolve(const std::string& path);
    static void Unload(const std::string& path);
    static void UnloadAll();

private:
    using UntypedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)>;
    static std::map<std::type_index, UntypedLoader>& Loaders();
    static std::shared_ptr<void> LoadUntyped(std::type_index type, const std::string& path);
};

}  // namespace engine
