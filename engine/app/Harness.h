#pragma once
// An in-process driver for tests and tools: a runtime stepped with a fixed delta, touches
// given in screen pixels from the top-left (as in a screenshot), and a log capture. The
// scene's own systems (renderer, audio, tweens...) run exactly as in the game.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::app {

class Harness {
public:
    explicit Harness(int width = 1080, int height = 1920, double dt = 1.0 / 60.0);
    ~Harness();

    Runtime& GetRuntime() { return *_runtime; }
    LogCapture& Logs() { return _log; }
    double Dt() const { return _dt; }

    // Undrawn frames skip the Render phase: for waits on game time that no pixel check
    // and no after-render work (paint capture, snapshots) depends on. The next drawn
    // frame draws what changed since the last drawn one.
    enum class Frames { Drawn, Undrawn };

    bool LoadScene(const std::string& name) { return _runtime->LoadScene(name); }
    void Step(int frames = 1, Frames drawing = Frames::Drawn);
    void StepSeconds(double seconds, Frames drawing = Frames::Drawn);
    // Steps until pred() holds (checked after each frame); false when maxSeconds passed.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds, Frames drawing = Frames::Drawn);

    // Touch events take effect at the next Step.
    void Press(float x, float y);
    void Move(float x, float y);
    void Release();
    // Press, one frame, release, one frame.
    void Tap(float x, float y);
    // Press at the start, a move every frame along the line, release at the end.
    void Drag(float x1, float y1, float x2, float y2, double seconds);

private:
    struct Touch {
        enum Kind { Press, Move, Release } kind;
        float x, y;
    };
    void StepOne(bool draw);

    std::unique_ptr<Runtime> _runtime;
    LogCapture _log;
    double _dt;
    std::vector<Touch> _pending;
    float _lastX = 0, _lastY = 0;
};

}  // namespace engine::app
