#include "tools/bake/Sounds.h"

namespace bake {

void BakeSounds(OutputFolder&, const std::filesystem::path&) {}

}  // namespace bake
