/*
 * Draws its numbers from one shared generator with a fixed default seed, so the same calls in the
 * same order repeat the same values.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}

float Random::Value() {
    // Every 32-bit draw maps onto [0, 1] with both ends reachable.
    return static_cast<float>(static_cast<double>(Engine()()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

Vector2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 2.0f * PI);
    // The square root spreads points evenly over the area; a plain Value() would crowd them near
    // the centre.
    float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine
