/*
 * Drives a runtime frame by frame without a window, as a test would play it. Touch calls only
 * queue; the next step feeds the queue to Input in order, then advances the runtime by the fixed
 * delta. The longer gestures and waits are built from those two parts.
 */
#include "engine/app/Harness.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Input.h"

namespace engine::app {

Harness::Harness(int width, int height, double dt) : _dt(dt) {
    Application::SetHeadless(true);
    Screen::SetSize(width, height);
    _runtime = std::make_unique<Runtime>();
}

// Members are destroyed in reverse order, so _log would go before _runtime; resetting here ends
// the runtime while the log capture still exists.
Harness::~Harness() { _runtime.reset(); }

void Harness::Step(int frames, Frames drawing) {
    for (int i = 0; i < frames; ++i) StepOne(drawing == Frames::Drawn);
}

void Harness::StepOne(bool draw) {
    Input::BeginFrame();
    for (const Touch& t : _pending) {
        // Flips y to count from the bottom: on a 1920-high screen, 100 from the top is fed as
        // 1820.
        Vector2 p(t.x, static_cast<float>(Screen::Height()) - t.y);
        switch (t.kind) {
            case Touch::Press: Input::FeedPress(p); break;
            case Touch::Move: Input::FeedMove(p); break;
            case Touch::Release: Input::FeedRelease(p); break;
        }
    }
    _pending.clear();
    _runtime->SetDrawing(draw);
    _runtime->Step(_dt);
}

void Harness::StepSeconds(double seconds, Frames drawing) {
    // Rounds to the nearest frame, at least one: at 1/60, 0.5 s is 30 frames and 0 s still steps
    // once.
    Step(std::max(1, static_cast<int>(seconds / _dt + 0.5)), drawing);
}

bool Harness::StepUntil(const std::function<bool()>& pred, double maxSeconds, Frames drawing) {
    int frames = static_cast<int>(maxSeconds / _dt + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        StepOne(drawing == Frames::Drawn);
    }
    // Checks the state the last frame left; with maxSeconds 0 this is the only check.
    return pred();
}

void Harness::Press(float x, float y) {
    _lastX = x;
    _lastY = y;
    _pending.push_back({Touch::Press, x, y});
}

void Harness::Move(float x, float y) {
    _lastX = x;
    _lastY = y;
    _pending.push_back({Touch::Move, x, y});
}

void Harness::Release() { _pending.push_back({Touch::Release, _lastX, _lastY}); }

void Harness::Tap(float x, float y) {
    Press(x, y);
    Step();
    Release();
    Step();
}

void Harness::Drag(float x1, float y1, float x2, float y2, double seconds) {
    Press(x1, y1);
    Step();
    int frames = std::max(1, static_cast<int>(seconds / _dt + 0.5));
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        Step();
    }
    Release();
    Step();
}

}  // namespace engine::app
