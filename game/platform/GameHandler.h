#pragma once
// Developer keys on a desktop machine: space toggles the game's time scale between 1 and
// 0; Y saves a screenshot named "<width>x<height>.png" in the developer screenshot folder.
#include <filesystem>
#include <functional>

#include "engine/core/Behaviour.h"

namespace ScreenShots {

class GameHandler : public engine::Behaviour {
public:
    // The developer screenshot folder; empty means "Screenshots" in the data folder.
    static inline std::filesystem::path ScreenshotFolder;
    // Writes the current screen as PNG to the path; set by whoever owns the framebuffer.
    static inline std::function<bool(const std::filesystem::path&)> CaptureScreenshot;

    static std::filesystem::path ScreenshotPath();

protected:
    void Update() override;
};

}  // namespace ScreenShots
