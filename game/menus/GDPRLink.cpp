/*
 * Opens the address held in a text element, unless it is unset or empty.
 */
#include "game/menus/GDPRLink.h"

#include "engine/core/Application.h"

namespace Game::Menus {

void GDPRLink::OpenChannel() {
    if (auto* text = _text.Get(); text && !text->GetText().empty()) engine::Application::OpenURL(text->GetText());
}

}  // namespace Game::Menus
