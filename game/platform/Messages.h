#pragma once
// The native message service. Instance creates the platform on first use and makes sure
// a "NativeMessages" object with the events component exists and survives scene loads.
#include <memory>

#include "engine/core/Object.h"
#include "game/platform/IMessagesPlatform.h"
#include "game/platform/NativeMessagesEvents.h"

class Messages {
public:
    static IMessagesPlatform* Instance();

    // Tests and tools: drop the platform so the next Instance asks the factory again.
    static void ResetPlatform();

private:
    static inline std::unique_ptr<IMessagesPlatform> _messagesPlatform;
    static inline engine::Ref<NativeMessagesEvents> _nativeMessagesEvents;
};
