/*
 * Polls two keys in Update: one flips the time scale, the other builds a path from the screen
 * size, creates its folder and passes the path to the CaptureScreenshot hook. The hook is static
 * and empty until other code assigns it, so a press without one ends in a warning.
 */
#include "game/platform/GameHandler.h"

#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ScreenShots {

std::filesystem::path GameHandler::ScreenshotPath() {
    std::filesystem::path folder = ScreenshotFolder.empty() ? engine::Application::PersistentDataPath() / "Screenshots"
                                                            : ScreenshotFolder;
    // The name depends only on the size, so a second capture at 1920 by 1080 gets the same path,
    // 1920x1080.png, as the first.
    return folder / (std::to_string(engine::Screen::Width()) + "x" + std::to_string(engine::Screen::Height()) + ".png");
}

void GameHandler::Update() {
    // Only a scale of exactly 1 turns into 0; from any other value, such as 0.5, the first press
    // goes back to 1.
    if (engine::Input::GetKeyDown(engine::KeyCode::Space))
        engine::Time::SetTimeScale(engine::Time::TimeScale() == 1.0f ? 0.0f : 1.0f);
    if (engine::Input::GetKeyDown(engine::KeyCode::Y)) {
        std::filesystem::path path = ScreenshotPath();
        std::error_code ec;
        // The error_code overload reports a failure through ec instead of throwing out of Update.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!CaptureScreenshot)
            engine::Log::Warning("Screenshot not taken: no screen capture is available");
        else if (CaptureScreenshot(path))
            engine::Log::Info("Screenshot saved: " + path.string());
        else
            engine::Log::Warning("Screenshot could not be written: " + path.string());
    }
}

}  // namespace ScreenShots
