#pragma once
#include <optional>
#include <vector>

#include "engine/core/Random.h"

namespace vantor::Utils {

class ListExtensions {
public:
    // A uniformly drawn item; none for an absent or empty list.
    template <typename T>
    static std::optional<T> RandomItem(const std::vector<T>* list) {
        if (!list || list->empty()) return std::nullopt;
        return (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
    }
    template <typename T>
    static std::optional<T> RandomItem(const std::vector<T>& list) {
        return RandomItem(&list);
    }
};

}  // namespace vantor::Utils
