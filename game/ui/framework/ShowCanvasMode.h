#pragma once
// How a master canvas switches to another canvas: SingleSync hides what is up first and
// then shows the target; SingleAsync lets both animate at the same time.
#include <cstdint>

namespace BUI {

enum class ShowCanvasMode : int32_t { SingleSync = 0, SingleAsync = 1 };

}  // namespace BUI
