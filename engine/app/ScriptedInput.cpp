/*
 * Parses a text script of pointer events and replays them into Input as frames and game time
 * advance. Loading fills _events in file order, with a parallel list of flags in _fed; Feed then
 * scans the list each frame for events that are due and not yet fed. Taps and drags outlast the
 * call that starts them, so their remaining steps are held in members and handled first on the
 * next call. Finished therefore waits for those steps as well as for the events.
 */
#include "engine/app/ScriptedInput.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Input.h"

namespace engine::app {
namespace {

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The whole token must be used up: "1.5" passes, while "1.5s" and an empty token fail.
    return !s.empty() && end && *end == '\0';
}

}  // namespace

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!LoadText(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ScriptedInput::LoadText(const std::string& text, std::string& error) {
    _events.clear();
    _next = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Cut before the line is split, so a comment may follow an event, and a line with nothing
        // else yields no words and is skipped.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (w.size() < 2) return fail("expected '<when> <action> ...'");
        Event e;
        e.line = lineNo;
        if (w[0][0] == 'f') {
            char* end = nullptr;
            // The number starts after the letter: "f90" gives 90, and "f90x" is refused because
            // characters are left over.
            e.frame = std::strtol(w[0].c_str() + 1, &end, 10);
            if (!end || *end || e.frame < 0) return fail("bad frame '" + w[0] + "'");
            e.byFrame = true;
        } else {
            float t;
            if (!ParseFloat(w[0], t) || t < 0) return fail("bad time '" + w[0] + "'");
            e.time = t;
        }
        const std::string& a = w[1];
        size_t args = w.size() - 2;
        auto coords = [&](size_t n, float* out) {
            for (size_t i = 0; i < n; ++i)
                if (!ParseFloat(w[2 + i], out[i])) return false;
            return true;
        };
        float v[5] = {0, 0, 0, 0, 0};
        if (a == "press" || a == "move" || a == "tap") {
            if (args != 2 || !coords(2, v)) return fail(a + " needs X Y");
            e.kind = a == "press" ? Kind::Press : a == "move" ? Kind::Move : Kind::Tap;
            e.hasPosition = true;
        } else if (a == "release") {
            if (args == 2) {
                if (!coords(2, v)) return fail("release takes X Y or nothing");
                e.hasPosition = true;
            } else if (args != 0) {
                return fail("release takes X Y or nothing");
            }
            e.kind = Kind::Release;
        } else if (a == "drag") {
            if (args != 5 || !coords(5, v) || v[4] <= 0) return fail("drag needs X1 Y1 X2 Y2 SECONDS");
            e.kind = Kind::Drag;
            e.hasPosition = true;
            e.x2 = v[2];
            e.y2 = v[3];
            e.duration = v[4];
        } else {
            return fail("unknown action '" + a + "'");
        }
        // For a release without coordinates these are 0, and Feed ignores them because hasPosition
        // is false.
        e.x = v[0];
        e.y = v[1];
        _events.push_back(e);
    }
    // One flag per event, all cleared, so a newly loaded script plays from its start.
    _fed.assign(_events.size(), false);
    return true;
}

bool ScriptedInput::Finished() const { return _next >= _events.size() && !_dragging && !_releasePending; }

bool ScriptedInput::IsDue(const Event& e, long frameIndex, double time) {
    constexpr double EPS = 1e-6;
    // Both tests accept a moment already past, so an event between two frames runs on the later
    // one. The margin absorbs rounding in summed frame times: an event at 1.5 still runs at
    // 1.4999995.
    return e.byFrame ? e.frame <= frameIndex : e.time <= time + EPS;
}

void ScriptedInput::Feed(long frameIndex, double time, int screenHeight) {
    // Script y counts down from the top and Input's counts up from the bottom: y 100 on a screen
    // 975 high becomes 875.
    auto toScreen = [&](float x, float y) { return Vector2(x, static_cast<float>(screenHeight) - y); };
    // Done before new events are looked at, so a tap's release comes one call after its press and
    // ahead of a press due now.
    if (_releasePending) {
        Input::FeedRelease(toScreen(_lastX, _lastY));
        _releasePending = false;
    }
    if (_dragging) {
        // The position follows elapsed time, not a step per frame, so the drag's length doesn't
        // depend on the frame rate. From x 100 to 300 over 0.5 s, at 0.2 s t is 0.4 and x is 180.
        // The clamp makes a late last frame land on the end point.
        double t = std::clamp((time - _dragStart) / _drag.duration, 0.0, 1.0);
        _lastX = static_cast<float>(_drag.x + (_drag.x2 - _drag.x) * t);
        _lastY = static_cast<float>(_drag.y + (_drag.y2 - _drag.y) * t);
        if (t >= 1.0) {
            Input::FeedRelease(toScreen(_lastX, _lastY));
            _dragging = false;
        } else {
            Input::FeedMove(toScreen(_lastX, _lastY));
        }
    }
    // Frame-timed and time-timed events may interleave: every due event runs, in the
    // order of the file.
    for (size_t i = 0; i < _events.size(); ++i) {
        if (_fed[i] || !IsDue(_events[i], frameIndex, time)) continue;
        _fed[i] = true;
        ++_next;
        const Event& e = _events[i];
        // An event without a position acts where the pointer was last, which may be a point along
        // a drag.
        if (e.hasPosition) {
            _lastX = e.x;
            _lastY = e.y;
        }
        Vector2 p = toScreen(_lastX, _lastY);
        switch (e.kind) {
            case Kind::Press: Input::FeedPress(p); break;
            case Kind::Move: Input::FeedMove(p); break;
            case Kind::Release: Input::FeedRelease(p); break;
            case Kind::Tap:
                Input::FeedPress(p);
                _releasePending = true;
                break;
            case Kind::Drag:
                Input::FeedPress(p);
                _dragging = true;
                _drag = e;
                // Counted from the frame that feeds the press, not from the script's time, so a
                // drag that starts late still gets its full duration.
                _dragStart = time;
                break;
        }
    }
}

}  // namespace engine::app
