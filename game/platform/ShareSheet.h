#pragma once
// Stand-in for the share plug-in: the image is written to a file in the data folder's
// "Share" folder and handed to the desktop's opener (xdg-open, spawned without a shell);
// headless runs only record it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ShareSheet {
public:
    // fileName must be a plain name (no folders). Returns false, logged, when the name is
    // refused or the file cannot be written.
    static bool ShareImage(const std::vector<uint8_t>& png, std::string_view fileName);

    static const std::vector<std::filesystem::path>& SharedFiles() { return _shared; }
    static void Clear() { _shared.clear(); }
    // Replaces the desktop opener (tests). Called with the written file's path.
    static void SetOpener(std::function<bool(const std::filesystem::path&)> opener) { _opener = std::move(opener); }

private:
    static bool OpenWithDesktop(const std::filesystem::path& file);
    static inline std::vector<std::filesystem::path> _shared;
    static inline std::function<bool(const std::filesystem::path&)> _opener;
};
