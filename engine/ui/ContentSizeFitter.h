#pragma once
// Sizes its object to what the content asks for (the object's layout group, text or
// image), per axis: left alone, its minimum, or its preferred size.
#include "engine/core/Behaviour.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
};

}  // namespace engine::ui
