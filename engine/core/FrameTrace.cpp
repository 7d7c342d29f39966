/*
 * Collects named timings in one shared list, which Scope and Note fill through Add and TakeFrame
 * empties.
 */
#include "engine/core/FrameTrace.h"

#include <ctime>

#include "engine/core/WorkClock.h"

namespace engine {

namespace {
std::vector<FrameTrace::Mark>& Marks() {
    static std::vector<FrameTrace::Mark> marks;
    return marks;
}
}  // namespace

void FrameTrace::Enable(bool on) {
    _enabled = on;
    // Switching either way drops old marks, so a new run starts empty.
    Marks().clear();
}

double FrameTrace::Now() { return WorkClockMs(); }

double FrameTrace::WallNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void FrameTrace::Add(std::string_view what, double ms, double wallMs) {
    auto& marks = Marks();
    // Two marks of 2 ms and 3 ms under one name become one entry of 5 ms with count 2.
    for (auto& m : marks)
        if (m.what == what) {
            m.ms += ms;
            m.wallMs += wallMs;
            ++m.count;
            return;
        }
    marks.push_back({std::string(what), ms, wallMs, 1});
}

void FrameTrace::Note(const std::string& what) {
    if (_enabled) Add(what, 0, 0);
}

std::vector<FrameTrace::Mark> FrameTrace::TakeFrame() {
    std::vector<Mark> out;
    out.swap(Marks());
    return out;
}

}  // namespace engine
