/*
 * Plays a list of offsets as one tween. The constructor turns segment durations into normalised
 * end times, Startup lets the owner capture its start value, and ApplyAt hands over the offset
 * that OffsetAt interpolates for the current time. PunchShape and ShakeShape only build the two
 * lists the constructor takes; they don't create a tween.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/tween/ValueTween.h"

namespace engine {

namespace {

// The product is cut to a whole number: vibrato 10 over 0.55 seconds gives 5 swings. The minimum
// of 2 leaves one swing out and one back to zero.
int SwingCount(int vibrato, float seconds) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * seconds));
}

// Later swings are longer: segment i lasts in proportion to i + 1.
std::vector<float> SwingDurations(int n, float seconds) {
    std::vector<float> d(n);
    float sum = 0;
    // These first lengths add up to more than `seconds`, so they are scaled down afterwards. Four
    // swings in 1 second start as 0.25, 0.5, 0.75 and 1, and become 0.1, 0.2, 0.3 and 0.4.
    for (int i = 0; i < n; ++i) sum += d[i] = seconds * static_cast<float>(i + 1) / static_cast<float>(n);
    for (float& x : d) x *= seconds / sum;
    return d;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

}  // namespace

PathTween::PathTween(std::function<void()> capture, std::function<void(const Vector3&)> apply,
                     std::vector<Vector3> offsets, const std::vector<float>& segmentDurations)
    : _capture(std::move(capture)), _apply(std::move(apply)), _offsets(std::move(offsets)) {
    double total = 0;
    for (float d : segmentDurations) total += d;
    duration = total;
    double acc = 0;
    for (float d : segmentDurations) {
        acc += d;
        _ends.push_back(total > 0 ? static_cast<float>(acc / total) : 1.0f);
    }
    // Summing can round to just under 1, which would leave the last moments of the tween without a
    // segment.
    if (!_ends.empty()) _ends.back() = 1.0f;
    // Offsets and ends are indexed together: missing offsets become zero, surplus ones are
    // dropped.
    if (_offsets.size() != _ends.size()) {
        _offsets.resize(_ends.size(), Vector3(0));
    }
    if (!_offsets.empty()) _offsets.back() = Vector3(0);
}

Vector3 PathTween::OffsetAt(float t) const {
    ENGINE_ASSERT(_offsets.size() == _ends.size(), "a path tween's offsets and ends out of step");
    if (_offsets.empty() || t >= 1.0f) return Vector3(0);
    if (t <= 0.0f) return Vector3(0);
    // Finds the first segment ending after t. With ends 0.1, 0.3, 0.6 and 1, t = 0.2 gives segment
    // 1 and u = 0.5. A t exactly on an end belongs to the next segment.
    size_t i = std::upper_bound(_ends.begin(), _ends.end(), t) - _ends.begin();
    if (i >= _ends.size()) return Vector3(0);
    const float begin = i == 0 ? 0.0f : _ends[i - 1];
    const float span = _ends[i] - begin;
    const float u = span > 0 ? (t - begin) / span : 1.0f;
    const Vector3 from = i == 0 ? Vector3(0) : _offsets[i - 1];
    return TweenLerp(from, _offsets[i], Eased(u));
}

void PathTween::Startup() {
    if (_capture) _capture();
}

void PathTween::ApplyAt(float t) {
    if (_apply) _apply(OffsetAt(t));
}

void PathTween::PunchShape(const Vector3& punch, float seconds, int vibrato, float elasticity,
                           std::vector<Vector3>& offsets, std::vector<float>& durations) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    const int n = SwingCount(vibrato, seconds);
    const float decay = strength / static_cast<float>(n);
    durations = SwingDurations(n, seconds);
    offsets.assign(n, Vector3(0));
    // The last offset stays zero. A punch of length 1 with elasticity 0.5 and 4 swings gives 1,
    // -0.375, 0.5 and 0.
    for (int i = 0; i < n - 1; ++i) {
        if (i == 0)
            offsets[i] = punch;
        else if (i % 2 == 1)
            offsets[i] = -ClampMagnitude(punch, strength * elasticity);
        else
            offsets[i] = ClampMagnitude(punch, strength);
        strength -= decay;
    }
}

void PathTween::ShakeShape(const Vector3& strength, float seconds, int vibrato, float randomness, bool fadeOut,
                           std::vector<Vector3>& offsets, std::vector<float>& durations) {
    const int n = SwingCount(vibrato, seconds);
    durations = SwingDurations(n, seconds);
    offsets.assign(n, Vector3(0));
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < n - 1; ++i) {
        // Half a turn back puts the next swing roughly opposite the last one, and the random part
        // keeps it off a straight line.
        if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        const float r = angle * Deg2Rad;
        offsets[i] = Vector3(std::cos(r) * strength.x, std::sin(r) * strength.y, 0.0f) * fade;
    }
}

}  // namespace engine
