// The whole game, frame by frame: a deterministic autoplay replay of the first levels
// (fixed step, fixed seed, fresh save data) at a phone's screen sizes. Reports the frame
// work time (p50, p90, p99, worst, share over 16.7 ms; and the same as processor time,
// cpuP50..., which a shared machine disturbs less), the pixels recomposed and the
// pixels that changed on screen (consecutive frames diffed).
//
// The naive reference replays the same frames with every transformed sprite composited
// through pixman's general transform path, no transformed copies kept, no kept layers and
// a full redraw every frame, so that every ratio comes from one run of this program.
//
// Each replay's data folder is fresh; GAME_FRAME_FRAMES=N limits each replay to its first
// N frames (default: until the three levels are played); GAME_FRAME_LOG=prefix writes one
// line a frame (frame, wall ms, processor ms, recomposed, changed and layer pixels) to prefix.WxH[.naive].txt (with the
// marks when GAME_FRAME_SLOWEST is set). GAME_FRAME_SLOWEST=N prints the N slowest frames (processor time) of each
// replay with what happened in them (FrameTrace marks: a state entered, a level spawned, a PNG decoded or encoded, a
// store written...), to find spikes.
#include <benchmark/benchmark.h>

#include "bench/BakedAssets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/core/Application.h"
#include "engine/core/FrameTrace.h"
#include "engine/render/RenderSystem.h"
#include "game/scene/MainScene.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

int SlowestToList() {
    const char* v = std::getenv("GAME_FRAME_SLOWEST");
    return v ? std::max(0, std::atoi(v)) : 0;
}

long FrameLimit() {
    const char* v = std::getenv("GAME_FRAME_FRAMES");
    return v ? std::max(1L, std::atol(v)) : -1;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Replay {
    std::vector<double> ms;     // work per frame, this program's own bookkeeping taken out
    std::vector<double> cpuMs;  // the same as processor time
    std::vector<long> recomposedPerFrame, changedPerFrame, layerPixelsPerFrame;
    std::vector<std::vector<FrameTrace::Mark>> marks;  // per frame, with GAME_FRAME_SLOWEST
    std::vector<std::string> stateOfFrame;             // the game state the frame ended in
    double recomposed = 0, changed = 0, layerPixels = 0;
    int fullRedraws = 0;
};

// The slowest frames by processor time, each with its marks (inclusive: "render" holds
// what ran inside it) and the game state it ended in.
void ListSlowest(const Replay& r, int width, int height, bool naive) {
    std::vector<size_t> order(std::min(r.cpuMs.size(), r.marks.size()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t n = std::min(order.size(), size_t(SlowestToList()));
    std::partial_sort(order.begin(), order.begin() + long(n), order.end(),
                      [&](size_t a, size_t b) { return r.cpuMs[a] > r.cpuMs[b]; });
    std::fprintf(stderr, "slowest frames at %dx%d%s (processor ms; marks ms x count):\n", width, height,
                 naive ? " naive" : "");
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        std::fprintf(stderr, "  frame %5zu %7.2f ms  [%s]", i, r.cpuMs[i], r.stateOfFrame[i].c_str());
        for (const auto& m : r.marks[i]) {
            if (m.ms == 0 && m.wallMs == 0)
                std::fprintf(stderr, "  <%s>", m.what.c_str());
            else if (m.ms >= 0.3 || m.wallMs >= 1.0)
                std::fprintf(
                    stderr, "  %s %.1f%s x%d", m.what.c_str(), m.ms,
                    m.wallMs > m.ms * 1.5 + 1.0 ? (" (wall " + std::to_string(int(m.wallMs)) + ")").c_str() : "",
                    m.count);
        }
        std::fprintf(stderr, "\n");
    }
}

Replay PlayHere(int width, int height, bool naive) {
    static const bool registered = (Game::Scene::MainScene::Register(), true);
    (void)registered;
    const auto data = std::filesystem::temp_directory_path() / ("stencil-game-frame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    app::Options o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 3;
    o.added["--autoplay"] = "";  // the game's own options, as main would parse them
    o.added["--levels"] = "3";
    o.frames = FrameLimit();
    o.dataDir = data.string();
    o.assets = FindBakedAssets().string();
    o.logLevel = "error";
    Application::ClearQuit();

    Replay out;
    std::vector<double> hookMs;
    std::vector<uint32_t> previous;
    const bool trace = SlowestToList() > 0;
    FrameTrace::Enable(trace);
    std::string state = "-";
    {
        app::App game(o);
        std::string error;
        if (!game.Init(error)) return out;
        auto& rs = render::RenderSystem::Get();
        if (naive) {
            rs.cacheLayers = false;
            rs.GetCompositor().cacheTransforms = false;
        }
        // Frame work as this thread's processor time: from the end of the last frame's
        // bookkeeping to the start of this one's (the machine may be shared).
        double lastCpu = ThreadCpuMs();
        game.OnFrameEnd += [&](long) {
            const double cpu = ThreadCpuMs();
            out.cpuMs.push_back(cpu - lastCpu);
            const auto start = Clock::now();
            if (trace) {
                auto marks = FrameTrace::TakeFrame();
                for (const auto& m : marks)
                    if (m.what.rfind("state ", 0) == 0 && m.what != "state change") state = m.what.substr(6);
                out.marks.push_back(std::move(marks));
                out.stateOfFrame.push_back(state);
            }
            const auto& stats = rs.LastStats();
            out.recomposed += double(stats.damagedPixels);
            out.recomposedPerFrame.push_back(stats.damagedPixels);
            out.layerPixels += double(stats.layerPixels);
            out.layerPixelsPerFrame.push_back(stats.layerPixels);
            out.fullRedraws += stats.fullRedraw;
            auto& fb = rs.Framebuffer();
            const size_t n = size_t(fb.Width()) * fb.Height();
            const uint32_t* px = fb.Data();
            if (previous.size() == n) {
                long changed = 0;
                for (size_t i = 0; i < n; ++i) changed += px[i] != previous[i];
                out.changed += double(changed);
                out.changedPerFrame.push_back(changed);
            } else {
                out.changed += double(n);
                out.changedPerFrame.push_back(long(n));
            }
            previous.assign(px, px + n);
            if (naive) rs.InvalidateAll();
            hookMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            lastCpu = ThreadCpuMs();
        };
        game.Run("Main");
        out.ms = game.FrameTimes();
    }
    for (size_t i = 0; i < out.ms.size() && i < hookMs.size(); ++i) out.ms[i] -= hookMs[i];
    if (const char* log = std::getenv("GAME_FRAME_LOG")) {
        // One line a frame: index, work ms, processor ms, pixels recomposed, pixels changed,
        // pixels composited through one layer (summed over the layers).
        const std::string path = std::string(log) + "." + std::to_string(width) + "x" + std::to_string(height) +
                                 (naive ? ".naive" : "") + ".txt";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            for (size_t i = 0; i < out.ms.size() && i < out.changedPerFrame.size(); ++i) {
                std::fprintf(f, "%zu %.3f %.3f %ld %ld %ld", i, out.ms[i], i < out.cpuMs.size() ? out.cpuMs[i] : 0.0,
                             out.recomposedPerFrame[i], out.changedPerFrame[i], out.layerPixelsPerFrame[i]);
                if (i < out.marks.size()) {
                    std::fprintf(f, " [%s]", out.stateOfFrame[i].c_str());
                    for (const auto& m : out.marks[i])
                        if (m.ms >= 0.3 || m.ms == 0) std::fprintf(f, " %s=%.1f", m.what.c_str(), m.ms);
                }
                std::fprintf(f, "\n");
            }
            std::fclose(f);
        }
    }
    if (trace) ListSlowest(out, width, height, naive);
    FrameTrace::Enable(false);
    Application::ClearQuit();
    std::filesystem::remove_all(data);
    return out;
}

// Each replay runs in a child process: the game keeps process-wide state (statics,
// singletons) that would make a second replay in the same process play differently.
Replay Play(int width, int height, bool naive) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Replay r = PlayHere(width, height, naive);
        r.cpuMs.resize(r.ms.size());
        const double head[5] = {double(r.ms.size()), r.recomposed, r.changed, double(r.fullRedraws), r.layerPixels};
        auto put = [&](const void* p, size_t n) {
            for (auto* c = static_cast<const char*>(p); n > 0;) {
                ssize_t k = write(fds[1], c, n);
                if (k <= 0) break;
                c += k, n -= size_t(k);
            }
        };
        put(head, sizeof head);
        put(r.ms.data(), r.ms.size() * sizeof(double));
        put(r.cpuMs.data(), r.cpuMs.size() * sizeof(double));
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buf[1 << 16];
    for (ssize_t k; (k = read(fds[0], buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + k);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    Replay r;
    double head[5];
    if (bytes.size() < sizeof head) return r;
    std::memcpy(head, bytes.data(), sizeof head);
    const size_t n = std::min(size_t(head[0]), (bytes.size() - sizeof head) / sizeof(double) / 2);
    r.ms.resize(n);
    r.cpuMs.resize(n);
    std::memcpy(r.ms.data(), bytes.data() + sizeof head, n * sizeof(double));
    std::memcpy(r.cpuMs.data(), bytes.data() + sizeof head + n * sizeof(double), n * sizeof(double));
    r.recomposed = head[1], r.changed = head[2], r.fullRedraws = int(head[3]), r.layerPixels = head[4];
    return r;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p / 100.0 * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_GameFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool naive = state.range(2) != 0;
    Replay r;
    for (auto _ : state) r = Play(w, h, naive);
    if (r.ms.empty()) {
        state.SkipWithError("the game did not start (are the baked assets there?)");
        return;
    }
    const double frames = double(r.ms.size());
    state.counters["frames"] = frames;
    state.counters["p50"] = Percentile(r.ms, 50);
    state.counters["p90"] = Percentile(r.ms, 90);
    state.counters["p99"] = Percentile(r.ms, 99);
    state.counters["worst"] = Percentile(r.ms, 100);
    state.counters["over16.7"] = double(std::count_if(r.ms.begin(), r.ms.end(), [](double m) { return m > 16.7; })) /
                                 frames;
    state.counters["cpuP50"] = Percentile(r.cpuMs, 50);
    state.counters["cpuP90"] = Percentile(r.cpuMs, 90);
    state.counters["cpuP99"] = Percentile(r.cpuMs, 99);
    state.counters["cpuWorst"] = Percentile(r.cpuMs, 100);
    // The first frame also loads the scene: the worst of the frames after it.
    state.counters["cpuWorstAfterFirst"] = r.cpuMs.size() > 1 ? *std::max_element(r.cpuMs.begin() + 1, r.cpuMs.end())
                                                              : 0.0;
    state.counters["recomposedPx"] = r.recomposed / frames;
    state.counters["changedPx"] = r.changed / frames;
    state.counters["ratio"] = r.changed > 0 ? r.recomposed / r.changed : 0;
    // Pixels composited through one layer a frame (every clear, item and masked run).
    state.counters["layerPx"] = r.layerPixels / frames;
    state.counters["fullRedraws"] = r.fullRedraws;
}
// Arguments: width, height, naive reference.
BENCHMARK(BM_GameFrame)
    ->Args({472, 1024, 0})
    ->Args({472, 1024, 1})
    ->Args({1080, 2340, 0})
    ->Args({1080, 2340, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
