#pragma once
// Weighted random choice over items with a Weight. A draw can fail (all weights 0, or a
// draw landing exactly on the total); the caller then has no answer.
#include <optional>
#include <vector>

#include "engine/core/Random.h"

namespace vantor::Utils {

template <typename T>
class RandomWeightedPicker {
public:
    explicit RandomWeightedPicker(std::vector<T> items) : _items(std::move(items)) {
        for (const auto& i : _items) _totalWeight += i.GetWeight();
    }

    std::optional<T> Next() const {
        double r = engine::Random::Range(0.0f, static_cast<float>(_totalWeight));
        for (const auto& i : _items) {
            r -= i.GetWeight();
            if (r < 0) return i;
        }
        return std::nullopt;
    }

private:
    std::vector<T> _items;
    double _totalWeight = 0;
};

}  // namespace vantor::Utils
