#pragma once
// When its object is destroyed, creates an object from _objectTemplate (if set) at this
// object's world position, with the template's own rotation.
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

class SpawnWhenDestroyed : public engine::Behaviour {
public:
    engine::ObjectTemplate _objectTemplate;

protected:
    void OnDestroy() override;
};
