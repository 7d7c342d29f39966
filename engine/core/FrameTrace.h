#pragma once
// What a frame spent its time on, by name: a few scoped marks around work that can take
// a frame by surprise (decoding a picture, parsing a document, writing a store, spawning
// a level). Off by default, and then a mark costs one test of a flag; a profiling run
// (the whole-game frame bench) switches it on and takes each frame's marks at its end.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FrameTrace {
public:
    struct Mark {
        std::string what;
        double ms;      // this thread's processor time inside the mark (inclusive)
        double wallMs;  // the same on the wall clock (waits for the disk show here)
        int count;      // how many times it ran in the frame
    };

    static void Enable(bool on);
    static bool Enabled() { return _enabled; }
    // The marks since the last call, merged by name in order of first use.
    static std::vector<Mark> TakeFrame();
    // An event worth knowing about that takes no time of its own (a state entered).
    static void Note(const std::string& what);

    // Adds the processor time between construction and destruction to `what` (a literal).
    class Scope {
    public:
        explicit Scope(const char* what) : _what(_enabled ? what : nullptr) {
            if (_what) _start = Now(), _wallStart = WallNow();
        }
        ~Scope() {
            if (_what) Add(_what, Now() - _start, WallNow() - _wallStart);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const char* _what;
        double _start = 0, _wallStart = 0;
    };

private:
    static double Now();
    static double WallNow();
    static void Add(std::string_view what, double ms, double wallMs);
    static inline bool _enabled = false;
};

}  // namespace engine
