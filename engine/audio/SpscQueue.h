#pragma once
// A bounded single-producer, single-consumer queue without locks: the game thread hands
// commands to the audio thread (and the audio thread hands finished voices back) without
// either ever waiting for the other.
#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace engine {

template <typename T, size_t CAPACITY>
class SpscQueue {
    static_assert((CAPACITY & (CAPACITY - 1)) == 0, "capacity must be a power of two");

public:
    // False when full; the caller keeps the item and tries again later.
    bool TryPush(T& item) {
        size_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) >= CAPACITY) return false;
        _slots[head & (CAPACITY - 1)] = std::move(item);
        _head.store(head + 1, std::memory_order_release);
        return true;
    }
    bool TryPop(T& out) {
        size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) return false;
        out = std::move(_slots[tail & (CAPACITY - 1)]);
        _slots[tail & (CAPACITY - 1)] = T{};
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, CAPACITY> _slots{};
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

}  // namespace engine
