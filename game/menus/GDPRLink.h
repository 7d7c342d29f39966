#pragma once
// The privacy-policy link: opens the address its text shows. The platform opener takes
// only web and store addresses.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Game::Menus {

class GDPRLink : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> _text;

    void OpenChannel();
};

}  // namespace Game::Menus
