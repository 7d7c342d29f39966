/*
 * Takes the clip rectangle from the object's RectTransform and enters the mask in that rect's
 * parts from waking until destruction.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

render::Rect RectMask2D::ClipRect() const { return GetRect(GetGameObject())->WorldRect(); }

void RectMask2D::Awake() { RectTransform::Attach<RectMask2D>(GetGameObject(), &RectTransform::Parts::mask, this); }
void RectMask2D::OnDestroy() { RectTransform::Detach<RectMask2D>(GetGameObject(), &RectTransform::Parts::mask, this); }

}  // namespace engine::ui
