#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == _alpha) return;
    _alpha = alpha;
    _stamp = NextUiStamp();
}

CanvasGroup::Effect CanvasGroup::Of(const GameObject* go) {
    Effect e;
    for (Transform* t = go->GetTransform(); t; t = t->Parent()) {
        CanvasGroup* g = t->GetGameObject()->GetComponent<CanvasGroup>();
        if (!g) continue;
        e.alpha *= g->_alpha;
        e.interactable = e.interactable && g->_interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->_blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return e;
}

}  // namespace engine::ui
