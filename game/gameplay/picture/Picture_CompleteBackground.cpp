/*
 * Puts a tinted sprite behind the picture and grows it in with a delayed scale tween. Hide has to
 * come before Show, because Show animates from whatever scale the object has.
 */
#include "game/gameplay/picture/Picture_CompleteBackground.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

void Picture_CompleteBackground::Create(const std::shared_ptr<Sprite>& sprite, const Color& color) {
    SpriteRenderer* r = _spriteRenderer.Get();
    if (!r) {
        r = GetGameObject()->GetOrAddComponent<SpriteRenderer>();
        _spriteRenderer.Reset(r);
    }
    r->SetSprite(sprite);
    r->SetColor(color);
    r->SetSortingLayerName("Picture");
    // The stage shapes use orders from 0 upwards on this layer, so -1 keeps the image behind them.
    r->SetSortingOrder(-1);
}

void Picture_CompleteBackground::Hide() { GetTransform()->SetLocalScale({0, 0, 0}); }

void Picture_CompleteBackground::Show(float delay, std::function<void()> onComplete) {
    auto tween = Tweens::Scale(GetTransform(), _scaleOnShow, 0.3f).SetDelay(delay);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace Game::Gameplay::Picture
