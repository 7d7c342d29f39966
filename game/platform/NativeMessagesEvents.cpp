#include "game/platform/NativeMessagesEvents.h"

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"

namespace {
engine::Event<int32_t> WithEmptyHandler() {
    engine::Event<int32_t> e;
    e.Reset([](int32_t) {});
    return e;
}
}  // namespace

engine::Event<int32_t> NativeMessagesEvents::OnDialogPopUpButtonPressed = WithEmptyHandler();

void NativeMessagesEvents::OnDialogPopUpCallBack(const std::string& buttonIndex) {
    engine::Log::Info("BUTTON PRESSED: " + buttonIndex);
    if (OnDialogPopUpButtonPressed.Empty()) return;
    int32_t index = 0;
    const char* begin = buttonIndex.data();
    const char* end = begin + buttonIndex.size();
    // Integer text as the native side sends it: optional surrounding blanks and sign.
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end != begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    if (begin != end && *begin == '+') ++begin;  // a leading plus sign is a valid integer text
    auto [ptr, ec] = std::from_chars(begin, end, index);
    if (ec != std::errc() || ptr != end || begin == end) return;
    OnDialogPopUpButtonPressed.Invoke(index);
    OnDialogPopUpButtonPressed.Reset([](int32_t) {});
}
