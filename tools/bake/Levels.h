#pragma once
// The two level orders: which picture each level index paints.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bake/Pictures.h"

namespace bake {

struct OrderPlan {
    std::string Tutorial;  // picture of level 0
    int ShuffleBand = 0;   // > 0: levels are shuffled inside bands of this many (keeps the ramp)
    uint64_t Seed = 0;
};

struct LevelPlan {
    int Count = 173;
    int EasyCount = 10;
    int EasyMaxStages = 3;
    int EasyMinPixels = 120;
    double EasyMinChroma = 40;  // a newcomer's first paint is a clear colour, not a grey
    OrderPlan Orders[2];
};

bool IsEasy(const Picture& p, const LevelPlan& plan);

// Picture indexes for each level of order `which` (0 or 1); false with a reason when the
// pictures cannot fill the plan. Order 1 prefers pictures order 0 left out.
bool ArrangeOrder(const std::vector<Picture>& pictures, const LevelPlan& plan, int which,
                  const std::vector<int>& otherOrder, std::vector<int>& out, std::string& reason);

}  // namespace bake
