/*
 * Logs the same fixed error text for every operation of the null platform.
 */
#include "game/platform/MessagesPlatformNull.h"

#include "engine/core/Log.h"

void MessagesPlatformNull::Error() { engine::Log::Error(NOT_SUPPORTED); }
