#pragma once
// The states and transitions an Animator runs: named states each playing a clip, a
// default state, and transitions taken on a trigger, at an exit time, or both.
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state animates nothing
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state (except into the state itself)
    std::string to;
    std::string trigger;  // empty: no trigger needed (then an exit time is)
    bool hasExitTime = false;
    float exitTime = 1;  // in loops of the source state's clip
};

class AnimatorController {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorTransition& AddTransition(std::string from, std::string to, std::string trigger);
    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorState* DefaultState() const;
};

}  // namespace engine
