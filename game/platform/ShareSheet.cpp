/*
 * Writes a picture to the Share folder and then opens it with the injected opener or the
 * desktop's. The name check, the path, the write, the record and the opening follow in that order,
 * and the first failure ends the call with false.
 */
#include "game/platform/ShareSheet.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemOpener.h"
#include "engine/io/File.h"

bool ShareSheet::OpenWithDesktop(const std::filesystem::path& file) {
    return engine::OpenWithSystem(file.string(), true);
}

bool ShareSheet::ShareImage(const std::vector<uint8_t>& png, std::string_view fileName) {
    // A slash would lead into another folder, and the two dot names stand for folders, not files.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." || fileName == "..") {
        engine::Log::Warning("Share: refused file name \"" + std::string(fileName) + "\"");
        return false;
    }
    auto path = engine::io::File::InDataFolder("Share/" + std::string(fileName));
    if (!path) {
        engine::Log::Warning("Share: refused file name \"" + std::string(fileName) + "\"");
        return false;
    }
    std::string error;
    // The view carries an explicit size, so zero bytes inside the picture don't cut it short.
    if (!engine::io::File::WriteAtomically(
            *path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
        engine::Log::Error("Share: " + error);
        return false;
    }
    // Recorded once written, so an entry here doesn't mean that opening the file worked.
    _shared.push_back(*path);
    // Comes before the headless check, so an injected opener is called in headless runs too and
    // decides the result.
    if (_opener) return _opener(*path);
    if (engine::Application::IsHeadless()) {
        engine::Log::Info("Share: image written to " + path->string());
        return true;
    }
    if (!OpenWithDesktop(*path)) {
        engine::Log::Warning("Share: no desktop opener for " + path->string());
        return false;
    }
    return true;
}
