// Start-up as the player waits for it: the game's executable started afresh, timed from
// the fork to the moment it says that its first frame was presented (--profile prints
// that line at once). The iteration's time is that wall time; the counters are the
// program's own figures: `appMs` (wall since its statics were set up) and `cpuMs` (the
// processor time it had spent by then, which a loaded machine disturbs less).
//
// Two saves: a returning player's, whose first frame is the home screen, and a first
// start's (an empty data folder), which goes straight into the first level. The window
// cases run when DISPLAY is set (start the X server beforehand: its own start-up is not
// the game's); STENCIL_EXECUTABLE overrides the program (default: ../stencil beside this
// one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

fs::path Executable() {
    if (const char* e = std::getenv("STENCIL_EXECUTABLE")) return e;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "stencil";
}

struct Started {
    bool ok = false;
    double wallMs = 0, appMs = 0, cpuMs = 0;
};

// Runs the game with `args` until it reports its first frame, then stops it.
Started StartOnce(const std::vector<std::string>& args) {
    Started s;
    int out[2];
    if (pipe(out) != 0) return s;
    std::vector<char*> argv;
    const std::string exe = Executable().string();
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512];
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "profile: first frame presented after %lf ms (processor %lf ms)", &s.appMs, &s.cpuMs) ==
            2) {
            s.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            s.ok = true;
            break;
        }
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (f) std::fclose(f);
    return s;
}

// A data folder whose first start is behind it: the game was run once in it.
const fs::path& ReturningPlayerData() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("stencil-start-up-" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        pid_t pid = fork();
        if (pid == 0) {
            const std::string exe = Executable().string(), data = d.string();
            execl(exe.c_str(), exe.c_str(), "--headless", "--frames", "30", "--log-level", "none", "--data-dir",
                  data.c_str(), nullptr);
            _exit(127);
        }
        waitpid(pid, nullptr, 0);
        return d;
    }();
    return dir;
}

void Run(benchmark::State& state, bool window, bool returning, const char* size) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    double app = 0, cpu = 0;
    long n = 0;
    for (auto _ : state) {
        fs::path data = returning ? ReturningPlayerData()
                                  : fs::temp_directory_path() / ("stencil-first-start-" + std::to_string(getpid()));
        if (!returning) fs::remove_all(data);
        std::vector<std::string> args = {"--profile",   "--log-level", "none", "--data-dir",
                                         data.string(), "--size",      size};
        if (!window) args.insert(args.begin(), "--headless");
        Started s = StartOnce(args);
        if (!s.ok) {
            state.SkipWithError("the game reported no first frame");
            return;
        }
        state.SetIterationTime(s.wallMs / 1e3);
        app += s.appMs;
        cpu += s.cpuMs;
        ++n;
    }
    if (n) {
        state.counters["appMs"] = app / double(n);
        state.counters["cpuMs"] = cpu / double(n);
    }
}

void BM_HomeHeadless(benchmark::State& s) { Run(s, false, true, "1080x2340"); }
void BM_HomeWindow(benchmark::State& s) { Run(s, true, true, "450x975"); }
void BM_FirstStartHeadless(benchmark::State& s) { Run(s, false, false, "1080x2340"); }
void BM_FirstStartWindow(benchmark::State& s) { Run(s, true, false, "450x975"); }

BENCHMARK(BM_HomeHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstStartHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstStartWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The data folders this run made.
    std::error_code ec;
    for (const char* prefix : {"stencil-start-up-", "stencil-first-start-"})
        fs::remove_all(fs::temp_directory_path() / (prefix + std::to_string(getpid())), ec);
    return 0;
}
