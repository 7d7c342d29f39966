#pragma once
// Hash mixing for the signatures that tell whether something drawn changed since the
// last frame (renderers, masks, overlay items, cameras) and for cache keys.
#include <cstdint>
#include <cstring>

namespace engine::render {

inline uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
inline uint64_t MixF(uint64_t h, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Mix(h, u);
}

}  // namespace engine::render
