#include "tools/bake/Art.h"

namespace bake {

void BakeArt(OutputFolder&, const std::filesystem::path&) {}

}  // namespace bake
