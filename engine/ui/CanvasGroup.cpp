/*
 * Keeps the settings of a canvas group and combines those of an object and its ancestors on
 * demand. Setters and lifecycle callbacks move one shared version counter, so a caller such as
 * Button can cache the combined result and compare the counter instead of walking again; a setter
 * given the current value leaves the counter alone.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
uint64_t g_version = 1;
}

uint64_t CanvasGroup::Version() { return g_version; }

void CanvasGroup::Awake() {
    RectTransform::Attach<CanvasGroup>(GetGameObject(), &RectTransform::Parts::group, this);
    ++g_version;
}
void CanvasGroup::OnEnable() { ++g_version; }
void CanvasGroup::OnDisable() { ++g_version; }
void CanvasGroup::OnDestroy() {
    RectTransform::Detach<CanvasGroup>(GetGameObject(), &RectTransform::Parts::group, this);
    ++g_version;
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == _alpha) return;
    _alpha = alpha;
    _stamp = NextUiStamp();
    ++g_version;
}

void CanvasGroup::SetInteractable(bool v) {
    if (v == _interactable) return;
    _interactable = v;
    ++g_version;
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (v == _blocksRaycasts) return;
    _blocksRaycasts = v;
    ++g_version;
}

CanvasGroup::Effect CanvasGroup::Of(const GameObject* go) {
    Effect e;
    for (Transform* t = go->GetTransform(); t; t = t->Parent()) {
        RectTransform* rt = t->GetGameObject()->GetComponent<RectTransform>();
        CanvasGroup* g = rt ? rt->parts.group : t->GetGameObject()->GetComponent<CanvasGroup>();
        if (!g) continue;
        e.alpha *= g->_alpha;
        e.interactable = e.interactable && g->_interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->_blocksRaycasts;
        // Tested after the group's own values are applied, so that group still counts: alpha 0.5
        // on the object and 0.5 on an ignoring parent give 0.25, whatever lies above.
        if (g->ignoreParentGroups) break;
    }
    return e;
}

}  // namespace engine::ui
