#pragma once
// Keyframed property curves of an object and its children, played by an Animator.
#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, RotationZ, Alpha, Active };

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::string path;  // child below the animator ("" = the animator's own object, "a/b" nested)
    AnimatedProperty property = AnimatedProperty::PositionX;
    std::vector<Keyframe> keys;  // sorted by time
    // Linear between keys, held before the first and after the last; Active steps at 0.5.
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    bool loop = true;
    std::vector<AnimationCurve> curves;
    // The last key's time over all curves.
    float Length() const;
    AnimationClip& Add(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
};

}  // namespace engine
