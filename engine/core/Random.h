#pragma once
// Uniform random numbers, seedable for deterministic runs. Float ranges include both
// ends; integer ranges exclude the upper end.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed) { Engine().seed(seed); }
    // In [0, 1], both ends included.
    static float Value();
    // In [min, max], both ends included (min and max may be swapped).
    static float Range(float min, float max);
    // In [min, max); returns min when max <= min.
    static int Range(int min, int max);
    static Vector2 InsideUnitCircle();

private:
    static std::mt19937& Engine();
};

}  // namespace engine
