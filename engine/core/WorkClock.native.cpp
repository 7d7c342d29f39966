/*
 * Reads the calling thread's processor time, seconds and nanoseconds combined into milliseconds.
 */
#include "engine/core/WorkClock.h"

#include <ctime>

namespace engine {

double WorkClockMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace engine
