#include "engine/core/SystemOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

bool OpenWithSystem(const std::string& target, bool waitForExit) {
    // xdg-open with the target as a single argv entry: nothing in it is interpreted.
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (!waitForExit) {
        waitpid(pid, &status, WNOHANG);  // xdg-open returns quickly; a zombie is reaped later by init
        return true;
    }
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
