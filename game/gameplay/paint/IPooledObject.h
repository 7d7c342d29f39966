#pragma once
// A component of a pooled object that wants to hear when the object is taken again.
namespace Game::Gameplay::Paint {

class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual void OnObjectSpawn() = 0;
};

}  // namespace Game::Gameplay::Paint
