#include "engine/app/App.h"

#include "engine/app/FrameLoop.h"
#include "engine/app/Screenshot.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

#include <time.h>

#include "engine/core/Application.h"
#include "engine/core/HeapPolicy.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/WorkClock.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine::app {
namespace {
App* g_app = nullptr;

// Taken while the executable's statics are set up, before main: the first frame's
// figure counts the whole start-up but the dynamic loading before it.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

double ProcessorMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
}  // namespace

App::App(Options options) : _options(std::move(options)) { g_app = this; }

App::~App() {
    if (_profileSink >= 0) Log::RemoveSink(_profileSink);
    _runtime.reset();
    if (g_app == this) g_app = nullptr;
}

App* App::Current() { return g_app; }

void App::RequestExit(int code) {
    _exitCode = code;
    _exitRequested = true;
}

bool App::Init(std::string& error) {
    HeapPolicy::KeepLargeBuffersApart();
    LogLevel level;
    if (Log::ParseLevel(_options.logLevel, level)) Log::SetMinimumLevel(level);
    if (_options.seed) Random::InitState(*_options.seed);
    if (!_options.dataDir.empty()) Application::SetPersistentDataPath(_options.dataDir);
    if (!_options.assets.empty()) {
        Resources::SetRoot(_options.assets);
    } else {
        // The baked resources sit beside the executable (build/assets for build/stencil),
        // wherever the game is started from.
        std::error_code ec;
        std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        if (!ec && std::filesystem::is_directory(beside, ec)) Resources::SetRoot(beside);
    }

    if (!_options.headless) {
        _backend = CreateWindowBackend();
        if (_backend) {
            std::string why;
            if (!_backend->Init(_options, why)) {
                Log::Warning("No window could be opened (" + why + "); running headless");
                _backend.reset();
            }
        } else {
            Log::Warning("This build has no window backend; running headless");
        }
    }
    if (!_backend) {
        _options.headless = true;
        _backend = std::make_unique<HeadlessBackend>();
        if (!_backend->Init(_options, error)) return false;
    }
    Application::SetHeadless(_backend->IsHeadless());
    _backend->OnFunctionKey.Add([this](int key) {
        if (key == 1) _figures.Toggle();
    });

    if (!_options.profileUntil.empty()) {
        _profileSink = Log::AddSink([this](const LogLine& line) {
            if (_profileEnd == SIZE_MAX && line.message.find(_options.profileUntil) != std::string::npos)
                _profileEnd = static_cast<size_t>(_frameIndex) + 1;
        });
    }
    if (!_options.script.empty()) {
        if (!_script.LoadFile(_options.script, error)) return false;
        _hasScript = true;
    }
    _runtime = std::make_unique<Runtime>();
    // Both backends draw into the same framebuffer, owned by the render system.
    _runtime->GetService<render::RenderSystem>();
    InstallScreenshots(*this);
    return true;
}

int App::Run(const std::string& sceneName) {
    if (!_runtime->LoadScene(sceneName)) return 1;
    // Headless runs are deterministic: a fixed step unless one is given.
    _fixedDt = _options.fixedDt > 0 ? _options.fixedDt : (_backend->IsHeadless() ? 1.0 / 60.0 : 0.0);
    _lastFrameStart = Clock::now();
    _frameIndex = 0;
    // Natively this returns when the last frame has run; in the browser the page's
    // animation frames call Frame and this never returns.
    RunFrameLoop([this] { return Frame(); }, [this] { Finish(); });
    return _exitCode;
}

bool App::Frame() {
    if (_exitRequested || (_options.frames >= 0 && _frameIndex >= _options.frames)) return false;
    auto frameStart = Clock::now();
    Input::BeginFrame();
    _backend->PollEvents();
    if (_hasScript) _script.Feed(_frameIndex, Time::TimePrecise(), Screen::Height());
    if (Application::QuitRequested()) return false;

    double dt = _fixedDt;
    if (dt <= 0) {
        dt = std::chrono::duration<double>(frameStart - _lastFrameStart).count();
        if (_frameIndex == 0 || dt <= 0) dt = 1.0 / std::max(1, Time::TargetFrameRate());
    }
    _lastFrameStart = frameStart;

    double workStart = WorkClockMs();
    _runtime->Step(dt);
    OnFrameEnd(_frameIndex);
    _frameTimes.push_back(WorkClockMs() - workStart);
    _figures.Update(_frameTimes.back());
    _backend->Present();
    if (_frameIndex == 0 && _options.profile) {
        // How long the player waits for a picture: start-up and the first frame, shown.
        std::printf("profile: first frame presented after %.1f ms (processor %.1f ms)\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count(),
                    ProcessorMilliseconds());
        std::printf("profile: %zu art images not decoded yet (decoded ahead in later frames)\n",
                    render::Texture2D::PendingDecodes());
        std::fflush(stdout);
    }
    // The frame is shown: art decoded on the decoder's own thread takes its pixels; in the
    // browser, art not drawn yet is decoded in the time the frame leaves, up to half a
    // frame at the target rate from the frame's start (wall time, as the player sees it;
    // the other half is the margin for a loaded machine and the frame's own variation).
    {
        const double idleStart = WorkClockMs();
        const double periodMs = 1000.0 / std::max(1, Time::TargetFrameRate());
        _artAhead.Run(frameStart, 0.5 * periodMs);
        _frameTimes.back() += WorkClockMs() - idleStart;
    }

    if (!_backend->IsHeadless() && !_backend->PacesFrames()) {
        auto target = frameStart + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / std::max(1, Time::TargetFrameRate())));
        std::this_thread::sleep_until(target);
    }
    ++_frameIndex;
    return true;
}

void App::Finish() {
    OnShutdown();
    if (!_options.profile) return;
    size_t end = std::min(_profileEnd, _frameTimes.size());
    size_t from = std::min(static_cast<size_t>(_options.profileFrom), end);
    std::printf("%s\n", ProfileSummary({_frameTimes.begin() + static_cast<long>(from),
                                        _frameTimes.begin() + static_cast<long>(end)})
                            .c_str());
}

std::string App::ProfileSummary(std::vector<double> ms) {
    if (ms.empty()) return "profile: no frames";
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(ms.size() - 1) + 0.5);
        return ms[std::min(i, ms.size() - 1)];
    };
    double sum = 0;
    for (double v : ms) sum += v;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "profile: %zu frames, frame work ms: p50 %.3f  p90 %.3f  p99 %.3f  max %.3f  mean %.3f", ms.size(),
                  pct(50), pct(90), pct(99), ms.back(), sum / static_cast<double>(ms.size()));
    return buf;
}

}  // namespace engine::app
