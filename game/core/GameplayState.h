#pragma once
// The gameplay state lives with the other played states in game/core/states.
#include "game/core/states/GameplayState.h"
