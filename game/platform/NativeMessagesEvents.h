#pragma once
// Receives the native side's answer to a dialog (the pressed button's index as text) and
// raises OnDialogPopUpButtonPressed once; then the handlers are replaced by the single
// empty handler, so each subscriber hears about one press only.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class NativeMessagesEvents : public engine::Behaviour {
public:
    static engine::Event<int32_t> OnDialogPopUpButtonPressed;

    static void OnDialogPopUpCallBack(const std::string& buttonIndex);
};
