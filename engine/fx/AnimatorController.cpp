/*
 * Stores the state graph and finds states by a linear search on the name, so the first of several
 * equal names wins.
 */
#include "engine/fx/AnimatorController.h"

namespace engine {

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    states.push_back({std::move(name), std::move(clip), 1});
    // The reference lasts only until the states vector reallocates; finish setting up a state
    // before adding the next.
    return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, std::string trigger) {
    transitions.push_back({std::move(from), std::move(to), std::move(trigger), false, 1});
    return transitions.back();
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::DefaultState() const {
    // An unknown name falls back to the first state too.
    if (const AnimatorState* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

}  // namespace engine
