/*
 * Hashes with unsigned arithmetic, whose overflow wraps, and converts to signed last.
 */
#include "game/ui/framework/NameHash.h"

namespace BUI {

int32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace BUI
