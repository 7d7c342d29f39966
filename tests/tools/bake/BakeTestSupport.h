#pragma once
// What the baker's test files share: the source tree, a scratch folder per process and a
// search of reported lines.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bake_test {

inline std::filesystem::path SourceDir() {
    const char* s = std::getenv("STENCIL_SOURCE_DIR");
    return s ? std::filesystem::path(s) : std::filesystem::current_path();
}

// This process's scratch folder, removed when the process ends.
struct ScratchRoot {
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("stencil-bake-test-" + std::to_string(::getpid()));
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

// An empty folder of that name under the scratch root.
inline std::filesystem::path Scratch(const std::string& name) {
    static ScratchRoot root;
    std::filesystem::path p = root.Path / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Whether some line holds both texts.
inline bool AnyContains(const std::vector<std::string>& lines, const std::string& a, const std::string& b = "") {
    for (const std::string& l : lines)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

}  // namespace bake_test
