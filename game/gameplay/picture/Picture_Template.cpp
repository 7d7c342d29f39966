/*
 * Builds each stage's stencil from sheets and sprite masks, and manages the pattern shown in
 * extra-colour mode. Create gives every stage three pairs of a sheet and a hole plus one lone
 * mask, all through the Sheet and Hole helpers, which differ from call to call in render layer,
 * sorting range and tint. ActiveNext steps through the stages. TransformToExtraColor adds a
 * pattern object to the current stage, SwitchExtraColor changes its sprite and TransformToDefault
 * fades it out and destroys it, all three sharing _extraColorSpriteRenderer.
 */
#include "game/gameplay/picture/Picture_Template.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/picture/PictureController.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

namespace {

GameObject* Child(const char* name, Transform* parent, int layer) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    go->SetLayer(layer);
    return go;
}

void Sheet(Transform* parent, const char* name, int layer, const std::shared_ptr<Sprite>& canvas, const char* sorting,
           int order, Color color) {
    auto* r = Child(name, parent, layer)->AddComponent<SpriteRenderer>();
    r->SetSprite(canvas);
    r->SetSortingLayerName(sorting);
    r->SetSortingOrder(order);
    r->SetColor(color);
    // Drawn only where no mask covers it, which is what turns the mask's shape into a hole.
    r->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
}

// The mask acts only on renderers sorted between the back and the front pair. The ranges used
// below run from Picture through Template to PaintMask, so the sorting layers have to keep that
// order.
void Hole(Transform* parent, const char* name, int layer, const std::shared_ptr<Sprite>& shape, const char* backLayer,
          int backOrder, const char* frontLayer, int frontOrder) {
    auto* m = Child(name, parent, layer)->AddComponent<SpriteMask>();
    m->SetSprite(shape);
    m->SetCustomRangeActive(true);
    m->SetBackRange(backLayer, backOrder);
    m->SetFrontRange(frontLayer, frontOrder);
}

}  // namespace

void Picture_Template::Create(const std::vector<PictureStage>& stages, const std::shared_ptr<Sprite>& canvas) {
    for (int i = 0; i < int(stages.size()); ++i) {
        Transform* stage = NewStageObject(i)->GetTransform();
        CreateOutTemplate(stage, canvas, stages[i].Sprite, i);
        CreateOverlayTemplate(stage, canvas, stages[i].Sprite);
        CreateOverlayForScreenShootTemplate(stage, canvas, stages[i].Sprite);
        CreateDebondMask(stage, stages[i].Sprite);
    }
}

void Picture_Template::CreateOutTemplate(Transform* parent, const std::shared_ptr<Sprite>& canvas,
                                         const std::shared_ptr<Sprite>& shape, int stageIndex) {
    Transform* holder = Child("OutTemplate", parent, 0)->GetTransform();
    Sheet(holder, "OutTemplate_SpriteRenderer", SHEET_LAYER, canvas, "Template", 0, Color::White());
    // The front end is the sheet's own layer and order, so the sheet is within the mask's reach;
    // the back end rises with the stage, for example Picture 3 for stage 3.
    Hole(holder, "OutTemplate_Hole", SHEET_LAYER, shape, "Picture", stageIndex, "Template", 0);
}

void Picture_Template::CreateOverlayTemplate(Transform* parent, const std::shared_ptr<Sprite>& canvas,
                                             const std::shared_ptr<Sprite>& shape) {
    Transform* holder = Child("OverlayTemplate", parent, 0)->GetTransform();
    // The same canvas sprite as the opaque sheet, but at an alpha of 100/255, about 0.39, and on a
    // render layer of its own.
    Sheet(holder, "OverlayTemplate_SpriteRenderer", OVERLAY_LAYER, canvas, "Template", 0,
          Color(1, 1, 1, OVERLAY_ALPHA));
    Hole(holder, "OverlayTemplate_Hole", OVERLAY_LAYER, shape, "Picture", 0, "Template", 0);
}

void Picture_Template::CreateOverlayForScreenShootTemplate(Transform* parent, const std::shared_ptr<Sprite>& canvas,
                                                           const std::shared_ptr<Sprite>& shape) {
    Transform* holder = Child("OverlayForScreenShotTemplate", parent, 0)->GetTransform();
    // Order 10 lies beyond the front end of DebondMask's range, PaintMask 0, so that mask leaves
    // this sheet alone. The hole below needs the same 10 as its front end to cut it.
    Sheet(holder, "OverlayForScreenShotTemplate_SpriteRenderer", SCREENSHOT_OVERLAY_LAYER, canvas, "PaintMask", 10,
          Color(1, 1, 1, OVERLAY_ALPHA));
    Hole(holder, "OverlayForScreenShotTemplate_Hole", SCREENSHOT_OVERLAY_LAYER, shape, "Template", 0, "PaintMask", 10);
}

void Picture_Template::CreateDebondMask(Transform* parent, const std::shared_ptr<Sprite>& shape) {
    // A mask without a sheet: it sits directly under the stage object and affects what others draw
    // up to PaintMask 0.
    Hole(parent, "DebondMask", PAINT_MASK_LAYER, shape, "Template", 0, "PaintMask", 0);
}

// Switches off the stencil of the stage just left and returns the next one without activating it.
// After the last stage the index still advances and the result is null.
GameObject* Picture_Template::ActiveNext() {
    if (_currentIndex >= 0 && _currentIndex < int(_stagesGO.size()) && _stagesGO[_currentIndex])
        _stagesGO[_currentIndex]->SetActive(false);
    ++_currentIndex;
    if (_currentIndex < 0 || _currentIndex >= int(_stagesGO.size())) return nullptr;
    return _stagesGO[_currentIndex].Get();  // the frame part activates it once pinned
}

void Picture_Template::TransformToExtraColor(const std::shared_ptr<Sprite>& extraColorPattern) {
    // Without a controller the first stage is used.
    const int i = Controller() ? Controller()->CurrentStageIndex : 0;
    if (i < 0 || i >= int(_stagesGO.size()) || !_stagesGO[i]) return;
    // Each call adds another child while the Ref remembers only the newest, so TransformToDefault
    // belongs between two calls.
    auto* go = Child("ExtraColor", _stagesGO[i]->GetTransform(), PATTERN_LAYER);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(extraColorPattern);
    r->SetSortingLayerName("Picture");
    // The stage's own order, the same one its visual shape uses on this layer.
    r->SetSortingOrder(i);
    r->SetColor(Color::White());
    r->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    _extraColorSpriteRenderer.Reset(r);
}

void Picture_Template::SwitchExtraColor(const std::shared_ptr<Sprite>& extraColorPattern) {
    if (auto* r = _extraColorSpriteRenderer.Get()) r->SetSprite(extraColorPattern);
}

void Picture_Template::TransformToDefault() {
    SpriteRenderer* r = _extraColorSpriteRenderer.Get();
    if (!r) return;
    // Stops any tween still driving this renderer, so that it cannot work against the fade below.
    Tween::Kill(r);
    // The whole child object goes, not just its renderer. It is held by a Ref because the stage
    // may be destroyed before the 0.3 s fade ends.
    Ref<GameObject> go(r->GetGameObject());
    Tweens::Fade(r, 0.0f, 0.3f).OnComplete([go] {
        if (auto* g = go.Get()) Object::Destroy(g);
    });
}

}  // namespace Game::Gameplay::Picture
