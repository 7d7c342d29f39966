#pragma once
// The success state lives with the other played states in game/core/states.
#include "game/core/states/SuccessState.h"
