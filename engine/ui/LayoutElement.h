#pragma once
// Overrides of what layout groups learn about an object: sizes below 0 are unset.
#include "engine/core/Behaviour.h"

namespace engine::ui {

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine::ui
