#pragma once
// The stable 32-bit string hash canvases are looked up by (FNV-1a over the name's bytes).
#include <cstdint>
#include <string_view>

namespace BUI {

int32_t NameHash(std::string_view name);

}  // namespace BUI
