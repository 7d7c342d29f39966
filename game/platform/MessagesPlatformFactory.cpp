/*
 * Picks the message platform. The Android branch is settled when compiling, while the headless
 * check runs at each call and so follows the run mode at that moment.
 */
#include "game/platform/MessagesPlatformFactory.h"

#include "engine/core/Application.h"
#include "game/platform/MessagesPlatformNull.h"
#include "game/platform/MessagesPlatformSdl.h"

std::unique_ptr<IMessagesPlatform> MessagesPlatformFactory::Create() {
#if defined(__ANDROID__)
    return std::make_unique<MessagesPlatformNull>();
#else
    if (engine::Application::IsHeadless()) return std::make_unique<MessagesPlatformNull>();
    return std::make_unique<MessagesPlatformSdl>();
#endif
}
