#pragma once
// The diagnostics text on screen, above everything, while the diagnostics component
// shows it; and the binding of its two hidden tap gestures to controls of the screens.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/analytics/Custom_Max_AB_Test.h"

namespace Game::Analytics {

class DiagnosticsLabel : public engine::Behaviour {
public:
    static constexpr int SORTING_ORDER = 4000;

    // Scene references.
    engine::Ref<Custom_Max_AB_Test> _diagnostics;
    engine::Ref<engine::ui::Text> _label;

    // Builds the label's overlay canvas into the current scene.
    static DiagnosticsLabel* Create(Custom_Max_AB_Test* diagnostics);
    // Taps on levelLabel count towards the overlay gesture, taps on progressBar towards
    // the developer gesture; both objects become touchable.
    static void BindGestures(Custom_Max_AB_Test* diagnostics, engine::GameObject* levelLabel,
                             engine::GameObject* progressBar);

    bool LabelShown() const;

protected:
    void LateUpdate() override;
};

}  // namespace Game::Analytics
