/*
 * Derives whole seconds from the engine's millisecond clock: 1999 gives 1.
 */
#include "game/sdk/utils/TimeUtils.h"

#include "engine/core/Clock.h"

namespace vantor::Utils {

int32_t TimeUtils::NowSeconds() { return static_cast<int32_t>(engine::Clock::UnixMilliseconds() / 1000); }

}  // namespace vantor::Utils
