/*
 * Both kinds of box go through Show, which turns captions into buttons, blocks in SDL until the
 * box closes and passes the pressed index on as text. The index is the caption's position: in a
 * dialog yes is 0 and no is 1, and a message's single button is 0. The callback runs before
 * ShowDialog or ShowMessage returns, so a handler has to be subscribed before the call.
 */
#include "game/platform/MessagesPlatformSdl.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/platform/NativeMessagesEvents.h"

namespace {

void Show(const std::string& title, const std::string& message, const std::vector<std::string>& captions) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < captions.size(); ++i) {
        Uint32 flags = 0;
        // The last caption answers the Return key: no in a dialog, the only button in a message.
        if (i == captions.size() - 1) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // SDL gets a borrowed pointer, so the captions must stay alive and unchanged until the box
        // has closed.
        buttons.push_back({flags, static_cast<int>(i), captions[i].c_str()});
    }
    // Zeroed so that the colour scheme stays null, which selects the default colours.
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;  // modal to the game window
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        engine::Log::Error(std::string("Native message box failed: ") + SDL_GetError());
        return;
    }
    if (pressed < 0) return;  // closed without a button
    NativeMessagesEvents::OnDialogPopUpCallBack(std::to_string(pressed));
}

}  // namespace

void MessagesPlatformSdl::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no) {
    Show(title, message, {yes, no});
}

void MessagesPlatformSdl::ShowMessage(const std::string& title, const std::string& message, const std::string& ok) {
    Show(title, message, {ok});
}
