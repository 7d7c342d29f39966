#pragma once
// Links made once the whole scene exists, since their other ends may be built after the
// menus: the snapshot camera hands each new photo of a finished picture to the level
// select.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/menus/LevelSelectPopup.h"

namespace Game::Scene {

class MenusLinks : public engine::Behaviour {
public:
    engine::Ref<Game::Menus::LevelSelectPopup> _levelSelect;

protected:
    void Start() override;
};

}  // namespace Game::Scene
