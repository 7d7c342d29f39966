/*
 * Builds the diagnostics overlay and mirrors the diagnostics component onto it each frame. Create
 * makes a root that carries the canvas and this behaviour, with a panel and its text below.
 * LateUpdate copies the shown flag and text from the component, so data flows one way.
 * BindGestures is separate and wires screen controls to the component's tap handlers.
 */
#include "game/analytics/overlay/DiagnosticsLabel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Game::Analytics {

namespace ui = engine::ui;

DiagnosticsLabel* DiagnosticsLabel::Create(Custom_Max_AB_Test* diagnostics) {
    engine::GameObject* root = ui::CreateUIObject("DiagnosticsOverlay");
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
    auto* view = root->AddComponent<DiagnosticsLabel>();
    view->_diagnostics.Reset(diagnostics);

    engine::GameObject* panel = ui::CreateUIObject("Label", root->GetTransform());
    auto* rect = ui::GetRect(panel);
    // With a zero size delta the anchors alone set the size: 92% of the canvas width and 30% of
    // its height, or about 994 x 576 units at the reference resolution.
    rect->SetAnchors({0.04f, 0.55f}, {0.96f, 0.85f});
    rect->SetSizeDelta({0, 0});
    auto* back = panel->AddComponent<ui::Image>();
    back->SetColor(engine::Color(0, 0, 0, 0.72f));
    // Neither the panel nor its text takes touches, so the controls beneath stay usable while the
    // label is shown.
    back->SetRaycastTarget(false);
    engine::GameObject* textGo = ui::CreateUIObject("Text", panel->GetTransform());
    ui::GetRect(textGo)->Stretch();
    ui::GetRect(textGo)->SetSizeDelta({-40, -40});
    auto* text = textGo->AddComponent<ui::Text>();
    text->SetFont("Quicksand Bold");
    text->SetFontSize(40);
    text->SetBestFit(true, 16, 40);
    text->SetColor(engine::Color(0.6f, 1.0f, 0.6f, 1));
    text->SetAlignment(ui::TextAnchor::UpperLeft);
    text->SetRaycastTarget(false);
    view->_label.Reset(text);
    // Only the panel is switched off; the behaviour sits on the root, so LateUpdate keeps running
    // and can switch the panel on again.
    panel->SetActive(false);
    return view;
}

void DiagnosticsLabel::BindGestures(Custom_Max_AB_Test* diagnostics, engine::GameObject* levelLabel,
                                    engine::GameObject* progressBar) {
    engine::Ref<Custom_Max_AB_Test> ref(diagnostics);
    // Each call adds another click listener, so bind an object once or a single tap will count
    // twice. A null object is skipped.
    auto bind = [&ref](engine::GameObject* go, void (Custom_Max_AB_Test::*handler)()) {
        if (!go) return;
        if (auto* graphic = go->GetComponent<ui::Graphic>()) {
            graphic->SetRaycastTarget(true);
        } else {
            // An object without a graphic gets a fully transparent image, which gives touches
            // something to hit without changing its look.
            auto* hit = go->AddComponent<ui::Image>();
            hit->SetColor(engine::Color::Clear());
        }
        auto* button = go->GetOrAddComponent<ui::Button>();
        button->transition = ui::Transition::None;
        // The Ref is captured by copy because the local one is gone by the time a click arrives.
        button->onClick.Add([ref, handler] {
            if (Custom_Max_AB_Test* d = ref.Get()) (d->*handler)();
        });
    };
    bind(levelLabel, &Custom_Max_AB_Test::HandleLevelClick);
    bind(progressBar, &Custom_Max_AB_Test::HandleProgressBarClick);
}

bool DiagnosticsLabel::LabelShown() const {
    ui::Text* label = _label.Get();
    return label && label->GetTransform()->Parent()->GetGameObject()->ActiveSelf();
}

void DiagnosticsLabel::LateUpdate() {
    Custom_Max_AB_Test* d = _diagnostics.Get();
    ui::Text* label = _label.Get();
    if (!label) return;
    // If the diagnostics component has gone, the panel is hidden.
    const bool show = d && d->debugLabelShowing;
    engine::GameObject* panel = label->GetTransform()->Parent()->GetGameObject();
    if (panel->ActiveSelf() != show) panel->SetActive(show);
    if (show && label->GetText() != d->debugLabelText) label->SetText(d->debugLabelText);
}

}  // namespace Game::Analytics
