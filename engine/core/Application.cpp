/*
 * Keeps the application's identity, data folder and record of opened links in one AppState that
 * these static functions share without a lock. The data folder is derived from the identifier at
 * the first request and then kept, so SetIdentity must come before PersistentDataPath to affect
 * it. OpenURL filters an address, records it, and then passes it to the replacement opener if
 * there is one, else to the system unless running headless.
 */
#include "engine/core/Application.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SystemOpener.h"

namespace engine {
namespace {

struct AppState {
    std::string identifier = "com.brightcoat.stencil";
    std::string version = "1.0.0";
    std::filesystem::path dataPath;
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
};

// Built at the first call, so code that runs during static initialisation finds it ready.
AppState& State() {
    static AppState s;
    return s;
}

}  // namespace

const std::string& Application::Identifier() { return State().identifier; }
const std::string& Application::Version() { return State().version; }

void Application::SetIdentity(std::string identifier, std::string version) {
    State().identifier = std::move(identifier);
    State().version = std::move(version);
}

const std::filesystem::path& Application::PersistentDataPath() {
    AppState& s = State();
    if (s.dataPath.empty()) {
        std::filesystem::path base;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            base = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home)
            base = std::filesystem::path(home) / ".local" / "share";
        else
            base = std::filesystem::temp_directory_path();
        s.dataPath = base / s.identifier;
    }
    // Repeated on each call, so a folder deleted meanwhile is made again. The error code keeps a
    // failure from throwing; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    State().dataPath = path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}

bool Application::IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!(starts("http://") || starts("https://") || starts("market://"))) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;  // no control characters
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        std::string shown;
        for (char c : url.substr(0, 200)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
        Log::Warning("Refused to open an address that is not http, https or market: " + shown);
        return false;
    }
    AppState& s = State();
    // Recorded before the hand-over, so the list also holds addresses whose opener then fails, but
    // no refused ones.
    s.opened.push_back(url);
    if (s.opener) return s.opener(url);
    if (_headless) return true;
    return OpenWithSystem(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { State().opener = std::move(opener); }

const std::vector<std::string>& Application::OpenedUrls() { return State().opened; }

}  // namespace engine
