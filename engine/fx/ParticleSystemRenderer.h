#pragma once
// Draws the particles of the ParticleSystem on the same object, one sprite each, as a
// single renderer (sorting layer and order like any sprite). Instances are rebuilt only
// when the particles or the object moved.
#include <cstdint>

#include "engine/render/BatchRenderer.h"

namespace engine {

class ParticleSystemRenderer : public render::BatchRenderer {
public:
    // Drawn sizes in steps of this ratio (the natural log of it: 0.015 is 1.5 %), on one
    // ladder for every particle; 0 draws sizes as simulated. A soft puff that grows every
    // frame is otherwise a new scale to resample every frame; on the ladder, puffs at the
    // same rung share the compositor's scaled copy, frame after frame.
    float sizeStep = 0;

    // Brings the drawn instances up to date (LateUpdate does it every frame).
    void Sync();

protected:
    void LateUpdate() override { Sync(); }

private:
    uint64_t _particleStamp = 0, _transformStamp = 0;
};

}  // namespace engine
