#pragma once
// Comparing two images of premultiplied pixels. A transform drawn in one pass (the first
// time it is asked for) may differ from its cached copy by the rounding of the copy's
// stored pixels: at most 3/255 in a channel, on a small share of the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace rendertest {

inline ::testing::AssertionResult NearlySame(const uint32_t* a, const uint32_t* b, size_t n, double maxShare = 0.01) {
    int worst = 0;
    size_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        ++differ;
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst, std::abs(int((a[i] >> s) & 255) - int((b[i] >> s) & 255)));
    }
    const double share = n ? double(differ) / double(n) : 0;
    if (worst <= 3 && share <= maxShare) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " of " << n << " pixels differ, by up to " << worst << "/255";
}
inline ::testing::AssertionResult NearlySame(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    return NearlySame(a.data(), b.data(), a.size());
}

}  // namespace rendertest
