#pragma once
// Chooses the native message platform: SDL message boxes when the game runs in a
// desktop window, the null platform (error line only) headless and on the phone build.
#include <memory>

#include "game/platform/IMessagesPlatform.h"

class MessagesPlatformFactory {
public:
    static std::unique_ptr<IMessagesPlatform> Create();
};
