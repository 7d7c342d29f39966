#pragma once
// The primary pointer (mouse or first touch). A backend or a script feeds press, move
// and release events before each frame; game code reads this frame's state. Positions
// are screen pixels with the origin at the bottom-left corner.
#include <bitset>

#include "engine/core/Math.h"

namespace engine {

// Keys of a development machine's keyboard that the game reacts to.
enum class KeyCode { Space, Y, Escape, Count };

class Input {
public:
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && _down; }
    static bool GetMouseButton(int button = 0) { return button == 0 && _held; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && _up; }
    static Vector2 MousePosition() { return _position; }
    static int TouchCount() { return _held ? 1 : 0; }
    static bool MultiTouchEnabled() { return _multiTouch; }
    static void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    // Pressed this frame (keyboard of a development machine; backends without one never feed it).
    static bool GetKeyDown(KeyCode key) { return key != KeyCode::Count && _keysDown[static_cast<size_t>(key)]; }

    // --- fed by backends ---
    // Clears this frame's down/up flags; called once before feeding a frame's events.
    static void BeginFrame() {
        _down = _up = false;
        _keysDown.reset();
    }
    static void FeedKeyDown(KeyCode key) {
        if (key != KeyCode::Count) _keysDown.set(static_cast<size_t>(key));
    }
    static void FeedPress(Vector2 position) {
        _position = position;
        if (!_held) _down = true;
        _held = true;
    }
    static void FeedMove(Vector2 position) { _position = position; }
    static void FeedRelease(Vector2 position) {
        _position = position;
        if (_held) _up = true;
        _held = false;
    }
    static void Reset() {
        _down = _up = _held = false;
        _position = {0, 0};
        _multiTouch = false;
        _keysDown.reset();
    }

private:
    static inline bool _down = false, _held = false, _up = false, _multiTouch = false;
    static inline Vector2 _position{0, 0};
    static inline std::bitset<static_cast<size_t>(KeyCode::Count)> _keysDown;
};

// The size of the screen (the framebuffer the game draws into), in pixels.
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static float Dpi() { return _dpi; }
    static void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }
    static void SetDpi(float dpi) { _dpi = dpi; }
    // Portrait = 1, as the game asks; recorded only (desktop windows do not rotate).
    static int Orientation() { return _orientation; }
    static void SetOrientation(int orientation) { _orientation = orientation; }

private:
    static inline int _width = 1080, _height = 1920;
    static inline float _dpi = 160.0f;
    static inline int _orientation = 1;
};

}  // namespace engine
