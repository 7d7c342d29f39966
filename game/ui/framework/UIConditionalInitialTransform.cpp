/*
 * Decides whether an alternative pose suits the screen by comparing aspect ratios, and can copy
 * the object's present pose into its fields.
 */
#include "game/ui/framework/UIConditionalInitialTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Tweenable.h"

namespace BUI {

bool UIConditionalInitialTransform::MeetsTheRequirements() const {
    // A zero height on either side would divide by zero, so it counts as no match.
    if (engine::Screen::Height() == 0 || Resolution.y == 0) return false;
    double screen = static_cast<double>(engine::Screen::Width()) / static_cast<double>(engine::Screen::Height());
    double wanted = static_cast<double>(Resolution.x) / static_cast<double>(Resolution.y);
    // For 16:9 (1.778), a 1920x1080 screen matches, while 16:10 (1.6) differs by 0.178 and does
    // not.
    return std::abs(screen - wanted) < 0.1;
}

void UIConditionalInitialTransform::CaptureAnchoredPosition() {
    if (auto* rect = GetGameObject()->GetComponent<engine::IAnchoredPositionProperty>())
        InitialAnchoredPosition = rect->GetAnchoredPosition();
}

void UIConditionalInitialTransform::CaptureScale() { InitialScale = GetTransform()->LocalScale(); }

}  // namespace BUI
