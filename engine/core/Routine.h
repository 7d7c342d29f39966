#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning engine::Routine
// that suspends with co_await on:
//   Wait(seconds)          game time (scaled); resumes on the first frame whose time reaches start + seconds
//   WaitRealtime(seconds)  unscaled time
//   NextFrame()            the next frame
//   EndOfFrame()           after this frame's rendering
//   Until(predicate)       the first frame on which predicate() holds (no wait if it holds now)
//   While(predicate)       while predicate() holds
//   anotherRoutine()       runs the nested routine at once; continues when it has finished
//   handle                 a RoutineHandle of a started routine: until it has finished
// Routines are owned by a Behaviour (Behaviour::StartRoutine) and resumed by the frame
// loop after Update.
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        coro::coroutine_handle<> parent;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_h); }
    Handle GetHandle() const { return _h; }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    coro::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle _h;
};

enum class WaitKind { None, Frame, GameTime, RealTime, EndOfFrame, Predicate };

struct RoutineState {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine root;
    coro::coroutine_handle<> current;  // innermost frame to resume
    WaitKind wait = WaitKind::None;
    double waitUntil = 0;             // for GameTime / RealTime
    int64_t waitFrame = 0;            // frame on which a Frame wait may resume
    std::function<bool()> predicate;  // for Predicate; resume when it returns true
    bool running = false;
    bool finished = false;
    bool stopped = false;
    bool failed = false;
};

// Weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    uint64_t Id() const;
    explicit operator bool() const { return IsRunning(); }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineState> _state;
};

// --- awaitables ---------------------------------------------------------------------

struct WaitAwaiter {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct FrameAwaiter {
    bool endOfFrame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct PredicateAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {seconds, false}; }
inline WaitAwaiter WaitRealtime(double seconds) { return {seconds, true}; }
inline FrameAwaiter NextFrame() { return {false}; }
inline FrameAwaiter EndOfFrame() { return {true}; }
inline PredicateAwaiter Until(std::function<bool()> predicate) { return {std::move(predicate)}; }
inline PredicateAwaiter While(std::function<bool()> predicate) {
    return {[p = std::move(predicate)] { return !p(); }};
}

// Runs every routine of the runtime. Routines are resumed in the order they were started.
class RoutineScheduler {
public:
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAllOwnedBy(const Behaviour* owner);
    int CountOwnedBy(const Behaviour* owner) const;
    int Count() const;

    // Resumes every routine whose wait has ended (all kinds but EndOfFrame).
    void ResumeFrame(int64_t frame, double gameTime, double realTime);
    void ResumeEndOfFrame(int64_t frame);
    void Clear();

private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Collect();
    std::vector<std::shared_ptr<RoutineState>> _states;
    uint64_t _nextId = 1;
    int _depth = 0;  // nesting of Resume calls; collection waits until the outermost ends
};

}  // namespace engine
