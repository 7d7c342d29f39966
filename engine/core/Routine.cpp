/*
 * Runs timed coroutines by storing in a shared RoutineState what each one waits for and resuming
 * it when that wait has ended. An awaiter's await_suspend fills in the wait, and the frame loop
 * later calls ResumeFrame or ResumeEndOfFrame, which test it and go through Resume. Nested
 * routines share the state of the outermost one, whose current handle points at the innermost
 * frame. A coroutine frame must not be destroyed while it runs, so stopping a running routine only
 * marks it, and Resume frees it afterwards.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

// Runs when a routine body ends. A nested routine hands control straight back to its parent; the
// outermost one marks the state finished. After an exception the parent isn't continued either, so
// a failure in a nested routine ends the whole chain.
coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineState* s = p.state;
    if (p.parent && s && !s->failed) {
        s->current = p.parent;
        return p.parent;  // the awaiting routine continues at once
    }
    if (s) s->finished = true;
    return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine stopped by an exception: " + what);
    if (state) state->failed = true;
}

// Passes the shared state down and makes the nested frame the one to resume. Returning its handle
// starts it immediately, without going through the scheduler.
coro::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = _h.promise();
    child.state = awaiting.promise().state;
    child.parent = awaiting;
    if (child.state) child.state->current = _h;
    return _h;
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished && !s->stopped;
}

uint64_t RoutineHandle::Id() const {
    auto s = _state.lock();
    return s ? s->id : 0;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Predicate;
    s->waitFrame = Time::FrameCount();
    // Captures the weak pointer, so waiting doesn't keep the other routine's state alive; a state
    // that is gone counts as finished.
    s->predicate = [w = _state] {
        auto p = w.lock();
        return !p || p->finished || p->stopped;
    };
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = realtime ? WaitKind::RealTime : WaitKind::GameTime;
    s->waitUntil = (realtime ? Time::UnscaledTimePrecise() : Time::TimePrecise()) + seconds;
    // The earliest frame is the next one, so even Wait(0) gives up the rest of this frame.
    s->waitFrame = Time::FrameCount() + 1;
}

void FrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = endOfFrame ? WaitKind::EndOfFrame : WaitKind::Frame;
    // An end-of-frame wait may end in the current frame. One begun during ResumeEndOfFrame has
    // already been passed by that loop and so resumes a frame later.
    s->waitFrame = endOfFrame ? Time::FrameCount() : Time::FrameCount() + 1;
}

void PredicateAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Predicate;
    s->waitFrame = Time::FrameCount();
    s->predicate = std::move(predicate);
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto s = std::make_shared<RoutineState>();
    s->id = _nextId++;
    s->owner = owner;
    s->root = std::move(routine);
    s->current = s->root.GetHandle();
    // The coroutine starts suspended, so the state is in place before its body reaches a first
    // co_await.
    s->root.GetHandle().promise().state = s.get();
    _states.push_back(s);
    // Runs the body up to its first suspension before returning; a routine that never waits is
    // already finished when the caller gets the handle.
    Resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || s->stopped || s->running) return;
    ENGINE_ASSERT(s->current && !s->current.done(), "a routine resumed past its end");
    // Cleared before resuming, because the coroutine sets its next wait while it runs.
    s->wait = WaitKind::None;
    s->predicate = nullptr;
    s->running = true;
    ++_depth;
    s->current.resume();
    --_depth;
    s->running = false;
    if (s->finished || s->stopped) {
        s->finished = true;
        s->root = Routine();  // frees the coroutine frames now that none runs
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle._state.lock();
    if (!s || s->finished) return;
    // A routine that stops itself, directly or through a call, runs on until it next suspends;
    // Resume then frees its frames.
    s->stopped = true;
    if (!s->running) {
        s->finished = true;
        s->root = Routine();
    }
}

void RoutineScheduler::StopAllOwnedBy(const Behaviour* owner) {
    // Copy: destroying a frame may run destructors that start or stop routines.
    auto states = _states;
    for (auto& s : states) {
        if (s->owner != owner || s->finished) continue;
        s->stopped = true;
        if (!s->running) {
            s->finished = true;
            s->root = Routine();
        }
    }
}

int RoutineScheduler::CountOwnedBy(const Behaviour* owner) const {
    int n = 0;
    for (auto& s : _states)
        if (s->owner == owner && !s->finished && !s->stopped) ++n;
    return n;
}

int RoutineScheduler::Count() const {
    int n = 0;
    for (auto& s : _states)
        if (!s->finished && !s->stopped) ++n;
    return n;
}

void RoutineScheduler::ResumeFrame(int64_t frame, double gameTime, double realTime) {
    constexpr double EPS = 1e-6;
    // Routines started during this pass are appended beyond n and wait for a later pass. The
    // second bound covers a list that has shrunk meanwhile, and the copied shared pointer keeps
    // the state alive while it runs.
    size_t n = _states.size();
    for (size_t i = 0; i < n && i < _states.size(); ++i) {
        std::shared_ptr<RoutineState> s = _states[i];
        if (s->finished || s->stopped || s->running) continue;
        bool due = false;
        switch (s->wait) {
            case WaitKind::Frame: due = frame >= s->waitFrame; break;
            // The tolerance absorbs rounding: a wait until 1.0 already ends at time 0.9999995.
            case WaitKind::GameTime: due = frame >= s->waitFrame && gameTime + EPS >= s->waitUntil; break;
            case WaitKind::RealTime: due = frame >= s->waitFrame && realTime + EPS >= s->waitUntil; break;
            case WaitKind::Predicate: due = frame >= s->waitFrame && s->predicate && s->predicate(); break;
            default: break;
        }
        if (due) Resume(s);
    }
    Collect();
}

void RoutineScheduler::ResumeEndOfFrame(int64_t frame) {
    size_t n = _states.size();
    for (size_t i = 0; i < n && i < _states.size(); ++i) {
        std::shared_ptr<RoutineState> s = _states[i];
        if (s->finished || s->stopped || s->running) continue;
        if (s->wait == WaitKind::EndOfFrame && frame >= s->waitFrame) Resume(s);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    // A Resume further up the stack may belong to a loop that is indexing _states, so nothing is
    // removed until the outermost one has returned.
    if (_depth > 0) return;
    std::erase_if(_states, [](const std::shared_ptr<RoutineState>& s) {
        if (s->finished || s->stopped) {
            if (!s->running) s->root = Routine();
            return !s->running;
        }
        return false;
    });
}

void RoutineScheduler::Clear() {
    // Emptied first, so destructors run by freeing the frames can't change the list being walked.
    auto states = std::move(_states);
    _states.clear();
    for (auto& s : states) {
        s->stopped = true;
        s->finished = true;
        s->root = Routine();
    }
}

}  // namespace engine
