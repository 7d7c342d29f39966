// The services SDK against untrusted downloads, measured as a player meets them:
//  - the worst frame while N content entries download from a local server (loopback)
//    and are stored in the content index, from start-up to "content ready";
//  - the peak memory of reading and parsing one configuration document of about 32 MiB
//    (nested arrays, and an ordinary document of as many metadata entries), each in a
//    child process so that one case's peak does not hide another's.
// Only the SDK's facade is used; the worst frame's FrameTrace marks (wall ms) go to stderr.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/config/ConfigurationDownloader.h"
#include "game/sdk/config/ConfigurationParser.h"
#include "tools/devserver/FolderServer.h"

namespace {

const std::string KEY = "0123456789abcdef0123456789abcdef";

std::filesystem::path Fresh(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("stencil-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// N image entries of `bytes` bytes each behind a configuration document.
void ServeContent(const std::filesystem::path& root, int entries, size_t bytes) {
    std::string content;
    const std::string file(bytes, 'p');
    for (int i = 0; i < entries; ++i) {
        const std::string name = "img" + std::to_string(i);
        content += std::string(i ? "," : "") + R"({"name":")" + name + R"(","type":"image","file":"f/)" + name +
                   R"(.png","url":"https://example.invalid/)" + name + R"(","limit":"3","filets":"1","metats":"1"})";
        Write(root / "cdn" / "f" / (name + ".png"), file);
    }
    Write(root / "config" / KEY / "config.json", R"({"app_id":")" + KEY +
                                                     R"(","config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1",
             "networks":[{"network_id":"1","type_id":"1","network_iid":"applovin_maxsdk","type_iid":"interstitial","weight":"1"}],
             "meta":[],"content":[)" + content + "]}");
}

void BM_ContentDownload_WorstFrame(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const size_t bytes = static_cast<size_t>(state.range(1));
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::Log::SetStderrEnabled(false);
    auto root = Fresh("server");
    ServeContent(root, entries, bytes);
    devserver::FolderServer server;
    std::string error;
    server.Init(root, error);
    server.LogLine = [](const std::string&) {};
    const int port = server.Bind("127.0.0.1", 0);
    std::thread serving([&] { server.Listen(); });
    BuildSettings s = BuildSettings::Defaults();
    s.ConfigServerBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/config";
    s.ContentServerBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/cdn";
    BuildSettings::Set(s);

    // The start-up frame (the configuration arrives and is parsed) is reported apart
    // from the frames of the downloads and their storing.
    double worst = 0, total = 0, startupFrame = 0;
    std::vector<engine::FrameTrace::Mark> worstMarks;  // what the worst frame did
    int frames = 0, worstAt = 0;
    for (auto _ : state) {
        auto data = Fresh("data");
        engine::Application::SetPersistentDataPath(data);
        engine::io::StoredPrefs::Open(data);
        vantor::Vantor::Reset();
        bool ready = false;
        {
            engine::Runtime runtime;
            bool startup = false;
            vantor::Vantor::OnContentDownloaded().Add([&] { ready = true; });
            vantor::Vantor::OnInitializationCompleted().Add([&](bool) { startup = true; });
            auto start = std::chrono::steady_clock::now();
            engine::FrameTrace::Enable(true);
            vantor::Vantor::Initialize(KEY, false);
            while (!ready && std::chrono::steady_clock::now() - start < std::chrono::minutes(10)) {
                auto a = std::chrono::steady_clock::now();
                runtime.Step(1.0 / 60.0);
                double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
                auto marks = engine::FrameTrace::TakeFrame();
                if (startup) {
                    startupFrame = ms;
                    startup = false;
                } else if (ms > worst) {
                    worst = ms, worstAt = frames;
                    worstMarks = std::move(marks);
                }
                ++frames;
            }
            total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            engine::FrameTrace::Enable(false);
            vantor::Vantor::Reset();
        }
        engine::io::StoredPrefs::Close();
        std::filesystem::remove_all(data);
        if (!ready) state.SkipWithError("the content never became ready");
    }
    std::string did;
    for (const auto& m : worstMarks)
        if (m.wallMs >= 0.5) did += " " + m.what + " " + std::to_string(int(m.wallMs)) + " ms";
    std::fprintf(stderr, "worst frame %d (%.1f ms):%s\n", worstAt, worst, did.c_str());
    state.counters["worst_frame_ms"] = worst;
    state.counters["startup_frame_ms"] = startupFrame;
    state.counters["frames"] = frames;
    state.counters["worst_frame_index"] = worstAt;
    state.counters["seconds_to_ready"] = total;
    server.Stop();
    serving.join();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ContentDownload_WorstFrame)
    ->Args({3000, 1024})
    ->Args({100, 200 * 1024})
    ->Args({12, 30 << 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Peak resident memory (MiB) of reading and parsing `text` as a downloaded configuration,
// measured in a child process from the moment the text is in memory.
double ParsePeakMiB(const std::function<std::string()>& make, double& baseMiB, bool& parsed) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        engine::Log::SetStderrEnabled(false);
        std::string text = make();
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak from here
        long base = StatusKiB("VmRSS:");
        vantor::Config::ConfigurationJson doc;
        bool ok = vantor::Config::ConfigurationDownloader::LoadJson(text, doc, false);
        if (ok) {
            std::shared_ptr<vantor::Config::Configuration> config;
            ok = vantor::Config::ConfigurationParser::Parse(doc, config);
        }
        long peak = StatusKiB("VmHWM:");
        long out[3] = {base, peak, ok ? 1 : 0};
        (void)!::write(pipeFd[1], out, sizeof out);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    long in[3] = {-1, -1, 0};
    (void)!::read(pipeFd[0], in, sizeof in);
    ::close(pipeFd[0]);
    ::waitpid(pid, nullptr, 0);
    baseMiB = in[0] / 1024.0;
    parsed = in[2] != 0;
    return in[1] / 1024.0;
}

constexpr size_t DOC_BYTES = 32u * 1024u * 1024u - 1024u;

std::string NestedArrays() {
    // Inside "networks", where it also used to reach the stored copy.
    const std::string head = R"({"config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1","networks":[)";
    const size_t depth = (DOC_BYTES - head.size() - 4) / 2;
    return head + std::string(depth, '[') + std::string(depth, ']') + "]}";
}

std::string ManyMetadata() {
    std::string s = R"({"config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1","meta":[)";
    for (int i = 0; s.size() < DOC_BYTES - 100; ++i)
        s += std::string(i ? "," : "") + R"({"key":"setting_)" + std::to_string(i) + R"(","value":"12345"})";
    return s + "]}";
}

void BM_ConfigDocument_PeakMemory(benchmark::State& state, std::string (*make)()) {
    double peak = 0, base = 0;
    bool parsed = false;
    for (auto _ : state) peak = ParsePeakMiB(make, base, parsed);
    state.counters["peak_MiB"] = peak;
    state.counters["before_parse_MiB"] = base;
    state.counters["accepted"] = parsed ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_ConfigDocument_PeakMemory, nested_arrays_32MiB, &NestedArrays)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConfigDocument_PeakMemory, metadata_32MiB, &ManyMetadata)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
