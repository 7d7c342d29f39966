#pragma once
// Sounds and music synthesised from content/sounds.json into 16-bit 44.1 kHz WAV.
#include <filesystem>
#include <vector>

#include "tools/bake/Files.h"

namespace bake {

void BakeSounds(OutputFolder& out, const std::filesystem::path& content);

}  // namespace bake
