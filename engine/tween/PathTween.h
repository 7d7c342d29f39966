#pragma once
// A tween through a list of offsets from the start value, one segment after another,
// with the ease applied to each segment: the shape of punches and shakes. The last
// offset is zero, so the tween ends exactly where it started.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class PathTween : public TweenCore {
public:
    // capture reads the start value; apply sets start + offset (offset zero: exactly
    // the start).
    PathTween(std::function<void()> capture, std::function<void(const Vector3& offset)> apply,
              std::vector<Vector3> offsets, const std::vector<float>& segmentDurations);

    // The offset at normalised time t of the whole tween.
    Vector3 OffsetAt(float t) const;
    const std::vector<Vector3>& Offsets() const { return _offsets; }

    // Offsets and segment durations of a punch: from the start to `punch`, then to the
    // opposite side (scaled by elasticity 0..1) and back, each swing weaker, and finally
    // to zero. vibrato x duration swings (at least 2); later swings take longer.
    static void PunchShape(const Vector3& punch, float seconds, int vibrato, float elasticity,
                           std::vector<Vector3>& offsets, std::vector<float>& durations);
    // A shake: offsets in random directions in the x/y plane (strength per axis), each
    // turned about half a circle plus up to `randomness` degrees from the last, fading
    // out when asked.
    static void ShakeShape(const Vector3& strength, float seconds, int vibrato, float randomness, bool fadeOut,
                           std::vector<Vector3>& offsets, std::vector<float>& durations);

protected:
    void Startup() override;
    void ApplyAt(float t) override;

private:
    std::function<void()> _capture;
    std::function<void(const Vector3&)> _apply;
    std::vector<Vector3> _offsets;
    std::vector<float> _ends;  // normalised end time of each segment
};

}  // namespace engine
