#pragma once
// Runs an AnimatorController on an object: plays the current state's clip every frame
// and follows transitions when their trigger is set (a trigger stays set until a
// transition uses it or ResetTrigger clears it). Enabling the object starts over in the
// default state with no triggers set.
#include <memory>
#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/fx/AnimatorController.h"

namespace engine {

class Animator : public Behaviour {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const { return _triggers.count(name) > 0; }

    // Jumps to a state (unknown names log a warning and change nothing).
    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& CurrentStateName() const { return _state; }
    bool IsInState(const std::string& name) const { return _state == name; }
    // Time in the current state as loops of its clip.
    float NormalizedTime() const;

    // Advances by dt seconds (Update calls it with the frame time).
    void Advance(float dt);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Enter(const AnimatorState& state, float time);
    void Apply();
    const AnimatorState* Current() const;

    std::string _state;
    float _time = 0;
    std::set<std::string> _triggers;
};

}  // namespace engine
