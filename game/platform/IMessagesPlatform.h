#pragma once
// Native dialogs and message boxes. Answers come back as a button index through
// NativeMessagesEvents.
#include <string>

class IMessagesPlatform {
public:
    virtual ~IMessagesPlatform() = default;
    virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                            const std::string& no) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& message, const std::string& ok) = 0;
    virtual void HideAllPopUps() = 0;
};
