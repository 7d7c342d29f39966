#pragma once
// A pooled object's place in its pool. It tells the pool when the object may have become
// free (it was switched off), so that taking a free object costs what changed since the
// last spawn instead of a look at every object of the pool.
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/Component.h"

namespace Game::Gameplay::Paint {

// Places of a pool's objects that may be free, smallest first; each at most once.
struct FreeSlots {
    std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> Candidates;
    std::vector<bool> Queued;
    void Offer(int32_t index) {
        if (size_t(index) >= Queued.size()) Queued.resize(size_t(index) + 1, false);
        if (Queued[size_t(index)]) return;
        Queued[size_t(index)] = true;
        Candidates.push(index);
    }
};

class PoolSlot : public engine::Component {
public:
    std::shared_ptr<FreeSlots> Free;
    int32_t Index = 0;

protected:
    void OnDisable() override {
        if (Free) Free->Offer(Index);
    }
};

}  // namespace Game::Gameplay::Paint
