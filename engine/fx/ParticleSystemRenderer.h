#pragma once
// Draws the particles of the ParticleSystem on the same object, one sprite each, as a
// single renderer (sorting layer and order like any sprite). Instances are rebuilt only
// when the particles or the object moved.
#include <cstdint>

#include "engine/render/BatchRenderer.h"

namespace engine {

class ParticleSystemRenderer : public render::BatchRenderer {
public:
    // Brings the drawn instances up to date (LateUpdate does it every frame).
    void Sync();

protected:
    void LateUpdate() override { Sync(); }

private:
    uint64_t _particleStamp = 0, _transformStamp = 0;
};

}  // namespace engine
