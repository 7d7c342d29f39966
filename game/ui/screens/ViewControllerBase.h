#pragma once
// Marks the controller of a canvas: the component on the canvas's object that the
// screen controller hands back with its concrete type.
#include "engine/core/Behaviour.h"

namespace Game::UI {

class ViewControllerBase : public engine::Behaviour {
public:
    ~ViewControllerBase() override = 0;

protected:
    ViewControllerBase() = default;
};

inline ViewControllerBase::~ViewControllerBase() = default;

}  // namespace Game::UI
