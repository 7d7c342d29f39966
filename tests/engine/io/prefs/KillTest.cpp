// A writer process is killed with SIGKILL at random moments, twenty times over the same
// folder; afterwards both stores open cleanly and hold every write the writer saw
// acknowledged.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>

#include "PrefsTestSupport.h"

extern char** environ;

using engine::LogCapture;
using engine::LogLevel;
using engine::io::ProtectedPrefs;
using engine::io::StoredPrefs;

namespace {

// Runs the writer from `start`, kills it `lifetime` after its first acknowledgement (or
// at once when afterFirstAck is false), and returns the last number it acknowledged
// (start - 1 when none).
int RunAndKill(const std::filesystem::path& folder, int start, std::chrono::microseconds lifetime, bool afterFirstAck) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string startText = std::to_string(start);
    const char* argv[] = {PREFS_WRITER_PATH, folder.c_str(), startText.c_str(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, PREFS_WRITER_PATH, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    EXPECT_EQ(rc, 0);
    if (rc != 0) {
        ::close(fds[0]);
        return start - 1;
    }

    std::string received;
    char buf[4096];
    if (afterFirstAck) {
        // Slow starts (sanitizers, a busy machine) must not turn into runs without writes.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (received.find('\n') == std::string::npos && std::chrono::steady_clock::now() < give_up) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            received.append(buf, static_cast<size_t>(n));
        }
    }
    auto deadline = std::chrono::steady_clock::now() + lifetime;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        received.append(buf, static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    // Lines already in the pipe were printed after their writes returned: they count.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) received.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own";

    int last = start - 1;
    size_t lineStart = 0;
    for (size_t nl; (nl = received.find('\n', lineStart)) != std::string::npos; lineStart = nl + 1) {
        int n = std::stoi(received.substr(lineStart, nl - lineStart));
        EXPECT_EQ(n, last + 1) << "acknowledgements arrive in order";
        last = n;
    }
    return last;
}

}  // namespace

using PrefsKillTest = PrefsFolderTest;

TEST_F(PrefsKillTest, EveryAcknowledgedWriteSurvivesSigkill) {
    ProtectedPrefs::Close();
    StoredPrefs::Close();
    std::random_device device;
    unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The first kill lands while the files are being created; the others mid-write.
    std::uniform_int_distribution<int> lifetimeUs(0, 30000);

    int acknowledged = -1;
    for (int run = 0; run < 20; ++run) {
        int before = acknowledged;
        acknowledged = RunAndKill(folder, acknowledged + 1, std::chrono::microseconds(lifetimeUs(rng)), run > 0);
        if (run > 0) {
            EXPECT_GT(acknowledged, before) << "run " << run << " got no write through";
        }
    }
    ASSERT_GE(acknowledged, 0);

    LogCapture log;
    ProtectedPrefs::Open(folder);
    StoredPrefs::Open(folder);
    int missing = 0;
    for (int i = 0; i <= acknowledged; ++i) {
        if (ProtectedPrefs::GetInt("value_" + std::to_string(i), -1) != i) ++missing;
        if (StoredPrefs::GetString("text_" + std::to_string(i)) != "text " + std::to_string(i)) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged + 1 << " acknowledged writes per store";
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << "stores opened cleanly";
}
