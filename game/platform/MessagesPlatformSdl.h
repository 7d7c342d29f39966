#pragma once
// Desktop message boxes through SDL. SDL's boxes are modal: the call returns when the
// player has pressed a button, and the index is then delivered as the native side would,
// as text to NativeMessagesEvents. Closing the box without a button delivers nothing.
#include "game/platform/IMessagesPlatform.h"

class MessagesPlatformSdl : public IMessagesPlatform {
public:
    void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no) override;
    void ShowMessage(const std::string& title, const std::string& message, const std::string& ok) override;
    // Modal boxes are gone by the time control returns; nothing stays open to close.
    void HideAllPopUps() override {}
};
