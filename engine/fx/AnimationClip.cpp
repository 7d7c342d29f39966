/*
 * Samples keyframed curves and builds clips. Add sorts a curve's keys by time, the order that both
 * the binary search in Evaluate and the last-key lookup in Length depend on.
 */
#include "engine/fx/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns leave time strictly between the first and last key, so the key found has a
    // predecessor. Keys (0, 0) and (2, 10) give 2.5 at time 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (property == AnimatedProperty::Active) return a.value;
    float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

float AnimationClip::Length() const {
    float length = 0;
    for (auto& c : curves)
        if (!c.keys.empty()) length = std::max(length, c.keys.back().time);
    return length;
}

AnimationClip& AnimationClip::Add(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

}  // namespace engine
