#pragma once
// Sizes its object to what the content asks for (the object's layout group, text or
// image), per axis: left alone, its minimum, or its preferred size.
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();

protected:
    void Awake() override {
        RectTransform::Attach<ContentSizeFitter>(GetGameObject(), &RectTransform::Parts::fitter, this);
    }
    void OnDestroy() override {
        RectTransform::Detach<ContentSizeFitter>(GetGameObject(), &RectTransform::Parts::fitter, this);
    }
};

}  // namespace engine::ui
