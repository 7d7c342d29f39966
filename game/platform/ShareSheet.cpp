#include "game/platform/ShareSheet.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"

extern char** environ;

bool ShareSheet::OpenWithDesktop(const std::filesystem::path& file) {
    std::string target = file.string();
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // xdg-open hands over and exits; reap it so no zombie is left behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ShareSheet::ShareImage(const std::vector<uint8_t>& png, std::string_view fileName) {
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
    if (!engine::io::File::WriteAtomically(*path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                           &error)) {
        engine::Log::Error("Share: " + error);
        return false;
    }
    _shared.push_back(*path);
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
