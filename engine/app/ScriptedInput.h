#pragma once
// Timed touches read from a script file, fed to Input frame by frame.
//
// One event per line; '#' starts a comment:
//   <when> press X Y
//   <when> move X Y
//   <when> release [X Y]
//   <when> tap X Y                      press now, release on the next frame
//   <when> drag X1 Y1 X2 Y2 SECONDS     press, move along the line every frame, release
// <when> is a game time in seconds ("1.5") or a frame index ("f90", 0 = the first frame).
// X and Y are screen pixels measured from the top-left corner (as in a screenshot).
#include <string>
#include <vector>

namespace engine::app {

class ScriptedInput {
public:
    enum class Kind { Press, Move, Release, Tap, Drag };
    struct Event {
        bool byFrame = false;
        double time = 0;
        long frame = 0;
        Kind kind = Kind::Press;
        float x = 0, y = 0, x2 = 0, y2 = 0;
        double duration = 0;
        bool hasPosition = false;
        int line = 0;
    };

    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error);
    const std::vector<Event>& Events() const { return _events; }
    bool Finished() const;

    // Feeds every event due at this frame (index from 0, game time at the frame's start)
    // into Input. Call after Input::BeginFrame().
    void Feed(long frameIndex, double time, int screenHeight);

private:
    static bool IsDue(const Event& e, long frameIndex, double time);
    std::vector<Event> _events;
    std::vector<bool> _fed;
    size_t _next = 0;  // how many events have been fed
    bool _releasePending = false;
    float _lastX = 0, _lastY = 0;
    bool _dragging = false;
    Event _drag;
    double _dragStart = 0;
};

}  // namespace engine::app
