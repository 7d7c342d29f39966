#pragma once
// The main loop: options, backend, runtime, scripted input, profiling. The game
// registers its scenes and calls Run with the name of the first one.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/ArtDecodeAhead.h"
#include "engine/app/Backend.h"
#include "engine/app/Options.h"
#include "engine/app/RenderFigures.h"
#include "engine/app/ScriptedInput.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace engine::app {

class App {
public:
    explicit App(Options options);
    ~App();

    // Sets up logging, seed, folders and the backend. False (with a message) on failure.
    bool Init(std::string& error);
    // Loads the scene and runs frames until --frames is reached or quit is asked.
    // Returns the process exit code.
    int Run(const std::string& sceneName);
    // Runs one frame; false once the run is over (nothing was run then).
    bool Frame();

    const Options& GetOptions() const { return _options; }
    Runtime& GetRuntime() { return *_runtime; }
    Backend& GetBackend() { return *_backend; }
    // Index of the frame being run, from 0.
    long FrameIndex() const { return _frameIndex; }
    static App* Current();

    // Raised after each frame's Step, before Present (screenshots hook in here).
    Event<long> OnFrameEnd;
    // Raised once before the loop ends.
    Event<> OnShutdown;
    // Set by anyone to end the run with this exit code after the current frame.
    void RequestExit(int code);

    // The processor time of each frame's work (Step and OnFrameEnd: update and render,
    // and the art decoded ahead after it is shown; not Present nor the wait for the next
    // frame) in milliseconds (for --profile).
    const std::vector<double>& FrameTimes() const { return _frameTimes; }
    static std::string ProfileSummary(std::vector<double> frameMs);

private:
    using Clock = std::chrono::steady_clock;
    void Finish();

    Options _options;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Backend> _backend;
    ScriptedInput _script;
    bool _hasScript = false;
    RenderFigures _figures;  // F1
    // On a thread of its own where there are threads.
    ArtDecodeAhead _artAhead{true};
    long _frameIndex = 0;
    double _fixedDt = 0;
    Clock::time_point _lastFrameStart;
    std::vector<double> _frameTimes;
    size_t _profileEnd = SIZE_MAX;  // one past the frame that logged --profile-until's text
    int _profileSink = -1;
    int _exitCode = 0;
    bool _exitRequested = false;
};

}  // namespace engine::app
