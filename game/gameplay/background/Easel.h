#pragma once
// An easel: where the picture stands and where the spray can rests between sprays.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Game::Gameplay::Background {

class Easel : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _canvas;
    engine::Ref<engine::Transform> _sprayPlace;

    engine::Transform* Canvas() const { return _canvas.Get(); }
    engine::Transform* SprayPlace() const { return _sprayPlace.Get(); }
};

}  // namespace Game::Gameplay::Background
