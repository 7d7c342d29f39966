/*
 * Measures a sound's loudness and lists what would make it clip, thump, click or sit badly against
 * the music. CheckSound collects the peak, mean and largest sample-to-sample step in one pass,
 * tests a loop at its seam or a one-shot at its edges, then compares SoundLevelDb with the music
 * level passed in. Nothing is kept between calls, and one call can return several faults. Spans
 * given in samples assume 44.1 kHz.
 */
#include "tools/bake/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {

namespace {

// The floor keeps silence finite: an amplitude of 0 gives -180 dB instead of minus infinity.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

std::string Fixed(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

}  // namespace

double SoundLevelDb(const std::vector<float>& s, bool loop) {
    if (s.empty()) return Db(0);
    size_t window = loop ? s.size() : std::min<size_t>(s.size(), 4410);
    double sum = 0, best = 0;
    // A running sum of squares: each sample that leaves the window is subtracted again, so the
    // cost does not grow with the window. For a loop the window is the whole sound, so only the
    // last index reaches the comparison.
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) sum -= static_cast<double>(s[i - window]) * s[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return Db(std::sqrt(best / static_cast<double>(window)));
}

std::vector<std::string> CheckSound(const std::string& name, const std::vector<float>& s, bool loop,
                                    double musicLevelDb) {
    std::vector<std::string> errors;
    if (s.size() < 2) return {name + ": no samples"};
    double peak = 0, mean = 0, step = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
        mean += s[i];
        if (i > 0) step = std::max(step, static_cast<double>(std::fabs(s[i] - s[i - 1])));
    }
    mean /= static_cast<double>(s.size());
    if (Db(peak) > SOUND_PEAK_DB)
        errors.push_back(name + ": peak " + Fixed(Db(peak)) + " dBFS, above " + Fixed(SOUND_PEAK_DB));
    if (std::fabs(mean) > SOUND_DC_LIMIT) errors.push_back(name + ": DC offset " + std::to_string(mean));
    if (loop) {
        // The sound's own steepest step is the allowance, so a bright loop may meet itself with a
        // larger jump than a soft one.
        if (std::fabs(s.back() - s.front()) > step)
            errors.push_back(name + ": the loop jumps where its end meets its start");
    } else {
        // Fades in and out: the edge samples near zero and the first 0.5 ms and last 2 ms
        // well below the peak, or the sound starts or stops with a click.
        auto edgePeak = [&](size_t from, size_t to) {
            double m = 0;
            for (size_t i = from; i < to; ++i) m = std::max(m, static_cast<double>(std::fabs(s[i])));
            return m;
        };
        // At 44.1 kHz, 22 samples are 0.5 ms and 88 are 2 ms; a shorter sound is checked over its
        // whole length.
        size_t head = std::min<size_t>(s.size(), 22), tail = std::min<size_t>(s.size(), 88);
        if (std::fabs(s.front()) > SOUND_EDGE_LIMIT || edgePeak(0, head) > 0.1 * peak)
            errors.push_back(name + ": starts without a fade in");
        if (std::fabs(s.back()) > SOUND_EDGE_LIMIT || edgePeak(s.size() - tail, s.size()) > 0.1 * peak)
            errors.push_back(name + ": stops without a fade out");
    }
    double relative = SoundLevelDb(s, loop) - musicLevelDb;
    if (relative < SOUND_LEVEL_MIN_DB - 0.05 || relative > SOUND_LEVEL_MAX_DB + 0.05)
        errors.push_back(name + ": level " + Fixed(relative) + " dB against the music, outside " +
                         Fixed(SOUND_LEVEL_MIN_DB) + " to " + Fixed(SOUND_LEVEL_MAX_DB));
    return errors;
}

}  // namespace bake
