#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

render::Rect RectMask2D::ClipRect() const { return GetRect(GetGameObject())->WorldRect(); }

}  // namespace engine::ui
