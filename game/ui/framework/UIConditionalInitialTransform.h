#pragma once
// An alternative rest pose of an element for one screen shape (aspect ratio).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace BUI {

class UIConditionalInitialTransform : public engine::Component {
public:
    // Only the ratio matters.
    engine::Vector2 Resolution{16, 9};
    engine::Vector2 InitialAnchoredPosition{0, 0};
    engine::Vector3 InitialScale{1, 1, 1};

    // True when the screen's width / height is within 0.1 of Resolution's ratio.
    bool MeetsTheRequirements() const;
    // Designer tools: copy the object's current pose into the fields.
    void CaptureAnchoredPosition();
    void CaptureScale();
};

}  // namespace BUI
