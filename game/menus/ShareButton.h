#pragma once
// The share button's icon: the platform's share symbol; sharing itself is the success
// screen's.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace Game::Menus {

class ShareButton : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> _img;
    std::shared_ptr<engine::render::Sprite> _iosSprite;
    std::shared_ptr<engine::render::Sprite> _androidSprite;

protected:
    void OnEnable() override {
        if (auto* img = _img.Get()) img->SetSprite(_androidSprite);
    }
};

}  // namespace Game::Menus
