#pragma once
// Facts about the running application: its identifier and version, the persistent data
// folder, and opening a link in the system's browser or store.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
public:
    static const std::string& Identifier();
    static const std::string& Version();
    static void SetIdentity(std::string identifier, std::string version);

    // $XDG_DATA_HOME/<identifier>/ (or ~/.local/share/<identifier>/) unless overridden;
    // created on first use.
    static const std::filesystem::path& PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // Only http, https and market addresses are opened; anything else is refused with a
    // warning. The address is handed to the desktop's opener as one argument (no shell).
    // Returns true when it was handed over.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    // Replaces the desktop opener (tests, headless runs record instead of opening).
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    static const std::vector<std::string>& OpenedUrls();

    static void Quit() { _quitRequested = true; }
    static bool QuitRequested() { return _quitRequested; }
    static void ClearQuit() { _quitRequested = false; }
    static bool IsHeadless() { return _headless; }
    static void SetHeadless(bool headless) { _headless = headless; }

private:
    static inline bool _quitRequested = false;
    static inline bool _headless = false;
};

}  // namespace engine
