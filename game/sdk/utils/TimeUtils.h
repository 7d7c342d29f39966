#pragma once
#include <cstdint>

namespace vantor::Utils {

class TimeUtils {
public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, as a signed 32-bit number.
    static int32_t NowSeconds();
};

}  // namespace vantor::Utils
