#pragma once
// Builds the strip's content under the "ExtraColors" canvas: the popup on the canvas
// object, four pattern buttons side by side (thumbnail, choose frame, locked frame with a
// padlock, advert frame with a pulsing video icon) and the new-pattern hint.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace Game::Rewards {

class ExtraColorPopup;

struct ExtraColorStripLayout {
    float ButtonSize = 190.0f;
    float Spacing = 230.0f;
    float FrameInset = 14.0f;
};

using ArtLookup = std::function<std::shared_ptr<engine::render::Sprite>(const std::string& path)>;

// `art` gives sprites by resource path ("UI/Icons/Video"); PNGs under the resource root
// when unset.
ExtraColorPopup* BuildExtraColorStrip(engine::GameObject* canvasObject, engine::Transform* strip,
                                      const ArtLookup& art = nullptr, const ExtraColorStripLayout& layout = {});

}  // namespace Game::Rewards
