/*
 * Keeps the coloured shape of every stage and dresses the current one in a pattern for
 * extra-colour mode. Awake lists the renderers by child index and makes them transparent;
 * ActiveNext only activates objects and leaves their alpha alone. TransformToExtraColor swaps
 * sprite, colour and masking on the stage's own renderer, and TransformToDefault puts them back.
 */
#include "game/gameplay/picture/Picture_Visual.h"

#include "engine/core/GameObject.h"
#include "engine/render/SortingLayer.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/picture/PictureController.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

// Works on the children present at this moment: shapes added later are neither listed nor made
// transparent.
void Picture_Visual::Awake() {
    const auto& children = GetTransform()->Children();
    _spriteRenderers.assign(children.size(), nullptr);
    const int picture = SortingLayer::NameToID("Picture");
    for (size_t i = 0; i < children.size(); ++i) {
        auto* r = children[i]->GetGameObject()->GetComponent<SpriteRenderer>();
        // The entry stays null instead of being dropped, so the indices of the following stages do
        // not shift.
        if (!r || r->SortingLayerID() != picture) continue;
        _spriteRenderers[i].Reset(r);
        r->SetColor(r->GetColor().WithAlpha(0));
    }
}

void Picture_Visual::Create(const std::vector<PictureStage>& stages, const std::shared_ptr<Sprite>&) {
    for (int i = 0; i < int(stages.size()); ++i) {
        auto* r = NewStageObject(i)->AddComponent<SpriteRenderer>();
        r->SetSprite(stages[i].Sprite);
        r->SetColor(stages[i].Color);
        r->SetSortingLayerName("Picture");
        // Later stages draw over earlier ones.
        r->SetSortingOrder(i);
    }
}

// Does not switch off the previous shape, unlike the logic and template parts, so finished stages
// stay in view.
GameObject* Picture_Visual::ActiveNext() {
    ++_currentIndex;
    if (_currentIndex >= int(_stagesGO.size())) return nullptr;
    GameObject* go = _stagesGO[_currentIndex].Get();
    if (go) go->SetActive(true);
    return go;
}

void Picture_Visual::CompleteAnim() {
    Transform* t = GetTransform();
    Tween::Kill(t);
    Tweens::PunchRotation(t, {0, 0, 20}, 1.0f, 4, 1.0f).SetEase(Ease::InOutQuad);
    // Lasts half as long as the rotation, so the size settles while the picture is still swinging.
    Tweens::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 4, 0.5f).SetEase(Ease::InOutQuad);
}

void Picture_Visual::TransformToExtraColor(const std::shared_ptr<Sprite>& extraColorPattern) {
    PictureController* c = Controller();
    const int i = c ? c->CurrentStageIndex : 0;
    if (i < 0 || i >= int(_stagesGO.size()) || !_stagesGO[i]) return;
    auto* r = _stagesGO[i]->GetComponent<SpriteRenderer>();
    if (!r) return;
    r->SetSprite(extraColorPattern);
    r->SetColor(Color(1, 1, 1, 0));
    r->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    _extraColorSpriteRenderer.Reset(r);
    auto* mask = _stagesGO[i]->AddComponent<SpriteMask>();
    // The pattern replaces the shape's sprite, so the shape now comes back as a mask that clips
    // the pattern to the stage's outline.
    mask->SetSprite(c ? c->Stages()[i].Sprite : nullptr);
    mask->SetCustomRangeActive(true);
    // For the stage at order 2 the range runs from 1 to 2, with its own renderer at the front end.
    mask->SetFrontRange("Picture", r->SortingOrder());
    mask->SetBackRange("Picture", r->SortingOrder() - 1);
}

void Picture_Visual::SwitchExtraColor(const std::shared_ptr<Sprite>& extraColorPattern) {
    if (auto* r = _extraColorSpriteRenderer.Get()) r->SetSprite(extraColorPattern);
}

// The stage comes from the controller's index but the renderer from the Ref, so this has to run
// before the controller moves on to another stage.
void Picture_Visual::TransformToDefault() {
    PictureController* c = Controller();
    const int i = c ? c->CurrentStageIndex : 0;
    if (i < 0 || i >= int(_stagesGO.size()) || !_stagesGO[i]) return;
    if (auto* mask = _stagesGO[i]->GetComponent<SpriteMask>()) Object::Destroy(mask);
    SpriteRenderer* r = _extraColorSpriteRenderer.Get();
    if (!r) return;
    r->SetSprite(c->Stages()[i].Sprite);
    r->SetColor(c->Stages()[i].Color.WithAlpha(0));
    r->SetMaskInteraction(SpriteMaskInteraction::None);
}

}  // namespace Game::Gameplay::Picture
