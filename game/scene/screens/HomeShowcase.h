#pragma once
// The home screen's artwork: the player's last finished picture (its photograph), or,
// before there is one, the picture PLAY will start shown painted; under it a badge with
// the level PLAY will start. Refreshed each time the home screen comes in. Centred, or
// beside the cross-promotion box once that has shown on this visit.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/mediation/screens/AdvertScreens.h"

namespace Game::Scene {

class HomeShowcase : public engine::Behaviour {
public:
    engine::ui::Image* _picture = nullptr;
    engine::ui::Text* _levelText = nullptr;
    // Its x beside the cross-promotion box (reference pixels from the centre).
    float _besidePromoX = 0.0f;
    // Finished levels looked back over for a photograph, from the last one.
    static constexpr int PHOTO_LOOKBACK = 12;

    void Refresh();

    // A baked picture with every stage painted on the canvas's paper, `width` pixels wide.
    static std::shared_ptr<engine::render::Sprite> PaintedPicture(const std::string& pictureId, int width);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool _promoSeen = false;
    engine::Ref<platform::mediation::AdvertScreens> _ads;
    std::string _paintedId;
    std::shared_ptr<engine::render::Sprite> _painted;
};

}  // namespace Game::Scene
