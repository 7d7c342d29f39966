#pragma once
// Overrides of what layout groups learn about an object: sizes below 0 are unset.
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

protected:
    void Awake() override {
        RectTransform::Attach<LayoutElement>(GetGameObject(), &RectTransform::Parts::element, this);
    }
    void OnDestroy() override {
        RectTransform::Detach<LayoutElement>(GetGameObject(), &RectTransform::Parts::element, this);
    }
};

}  // namespace engine::ui
