/*
 * Holds the parts of JsonFile that do not depend on the record type, shared by its templates.
 */
#include "engine/io/JsonFile.h"

#include "engine/io/File.h"

namespace engine::io {

std::string JsonFile::Prefixed(std::string_view fileName, std::string_view problem) {
    return std::string(fileName) + ": " + std::string(problem);
}

// Sets problems only on failure; after success, Load leaves that to Read.
bool JsonFile::ReadText(const std::filesystem::path& file, std::string_view fileName, size_t maxBytes,
                        std::string& text, std::string& problems) {
    std::string error;
    if (!File::ReadAll(file, text, &error, maxBytes)) {
        problems = Prefixed(fileName, error);
        return false;
    }
    return true;
}

}  // namespace engine::io
