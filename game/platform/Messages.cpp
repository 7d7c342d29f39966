/*
 * Builds the message platform and the scene object for its events on demand. The pointer Instance
 * returns stays owned here and must not be used after ResetPlatform.
 */
#include "game/platform/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/platform/MessagesPlatformFactory.h"

IMessagesPlatform* Messages::Instance() {
    if (!_messagesPlatform) _messagesPlatform = MessagesPlatformFactory::Create();
    // Checked apart from the platform: without a current runtime the object is skipped, and a
    // later call tries again.
    if (!_nativeMessagesEvents) {
        if (engine::Runtime* runtime = engine::Runtime::Current()) {
            engine::GameObject* go = engine::GameObject::Create("NativeMessages");
            _nativeMessagesEvents = go->AddComponent<NativeMessagesEvents>();
            runtime->DontDestroyOnLoad(go);
        }
    }
    return _messagesPlatform.get();
}

void Messages::ResetPlatform() {
    _messagesPlatform.reset();
    _nativeMessagesEvents.Reset();
}
