#pragma once
// The platform without native dialogs (the phone build, headless runs): every operation
// only logs an error line and nothing is shown, so no button press follows.
#include "game/platform/IMessagesPlatform.h"

class MessagesPlatformNull : public IMessagesPlatform {
public:
    static constexpr const char* NOT_SUPPORTED = "Native Messages not supported on this platform!";

    void ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&) override {
        Error();
    }
    void ShowMessage(const std::string&, const std::string&, const std::string&) override { Error(); }
    void HideAllPopUps() override { Error(); }

private:
    void Error();
};
