/*
 * Builds a canvas with a self-sizing panel of rows and keeps two filled images moving. Build makes
 * the sprites in code, creates the objects from the root down and stores the bar, dial, message
 * and button in the component on the root. From then on control comes from two sides: the button's
 * click event reaches OnClick, which changes the message and bar, and Update turns the dial every
 * frame.
 */
#include "examples/ui/UiDemo.h"

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

namespace {

// A white rounded rectangle with a darker rim, for nine-slicing (corner radius r).
std::shared_ptr<render::Sprite> RoundedSprite(int size, float radius, float rim, Color rimColor) {
    auto tex = render::Texture2D::Create(size, size);
    const float h = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance to the rounded box, negative inside.
            float px = std::fabs(x + 0.5f - h) - (h - radius), py = std::fabs(y + 0.5f - h) - (h - radius);
            // For size 96 and radius 40, the pixel in the middle of the left edge gives 39.5 - 40
            // = -0.5, just inside, while the corner pixel gives about 15.9, well outside.
            float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) -
                            radius;
            // Alpha falls from 1 to 0 over one pixel across the outline, which smooths the edge.
            float a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            // Full rim colour from the edge inwards for about `rim` pixels, then a one-pixel blend
            // to white.
            float rimMix = std::clamp(outside + rim + 0.5f, 0.0f, 1.0f);
            Color c = Color::Lerp(Color::White(), rimColor, rimMix);
            tex->SetPixel32(x, y, render::Color32::From(c.WithAlpha(a)));
        }
    tex->Apply();
    return render::Sprite::Create(tex);
}

// The preferred height is what the panel's layout group reads to size the row.
GameObject* Child(const std::string& name, Component* parent, float preferredHeight) {
    GameObject* go = CreateUIObject(name, parent->GetTransform());
    go->AddComponent<LayoutElement>()->preferredHeight = preferredHeight;
    return go;
}

// The border should be no smaller than the sprite's corner radius, or the curves would be
// stretched with the middle: the panel uses 44 for a radius of 40, the pill 30 for 30.
Image* Sliced(GameObject* go, const std::shared_ptr<render::Sprite>& sprite, Color color, float border) {
    Image* img = go->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetType(ImageType::Sliced);
    img->SetSliceBorder({border, border, border, border});
    img->SetColor(color);
    return img;
}

Text* Label(GameObject* go, const std::string& text, const std::string& font, int size, Color color) {
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFont(font);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(TextAnchor::MiddleCenter);
    return t;
}

}  // namespace

void UiDemo::RegisterScene() {
    Runtime::RegisterScene("UiDemo", [](Runtime&) { Build(); });
}

UiDemo* UiDemo::Build() {
    auto round = RoundedSprite(96, 40, 6, Color(0.16f, 0.2f, 0.35f));
    auto pill = RoundedSprite(64, 30, 0, Color::White());

    GameObject* root = CreateUIObject("UiDemo");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(0);
    root->AddComponent<CanvasScaler>();  // 1080 x 1920, expand
    UiDemo* demo = root->AddComponent<UiDemo>();

    GameObject* bg = CreateUIObject("Background", root->GetTransform());
    GetRect(bg)->Stretch();
    bg->AddComponent<Image>()->SetColor(Color(0.93f, 0.89f, 0.82f));
    // Left out of raycasts, so a pointer over the bare background does not count as being over the
    // UI.
    bg->GetComponent<Image>()->SetRaycastTarget(false);

    // The panel sizes itself to its rows.
    GameObject* panel = CreateUIObject("Panel", root->GetTransform());
    // Only the width of 900 lasts; the fitter below replaces the height. The rows add up to 750
    // and the four gaps to 200, with the vertical padding on top.
    GetRect(panel)->SetSizeDelta({900, 100});
    Sliced(panel, round, Color::White(), 44)->SetRaycastTarget(false);
    auto* layout = panel->AddComponent<VerticalLayoutGroup>();
    layout->padding = {70, 70, 80, 80};
    layout->spacing = 50;
    layout->childForceExpandHeight = false;
    panel->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;

    Label(Child("Title", GetRect(panel), 130), "UI LAYER", "League Spartan Bold", 110, Color(0.16f, 0.2f, 0.35f));

    GameObject* track = Child("BarTrack", GetRect(panel), 70);
    Sliced(track, pill, Color(0.82f, 0.8f, 0.77f), 30);
    // A filled image stretches its sprite, so the fill is a plain inset strip.
    GameObject* fill = CreateUIObject("BarFill", track->GetTransform());
    GetRect(fill)->Stretch();
    // On a stretched rectangle the size is relative to the parent, so the strip is 24 smaller each
    // way: 46 high in a track of 70.
    GetRect(fill)->SetSizeDelta({-24, -24});
    demo->bar = fill->AddComponent<Image>();
    demo->bar->SetColor(Color(0.98f, 0.55f, 0.2f));
    demo->bar->SetType(ImageType::Filled);
    demo->bar->SetFillMethod(FillMethod::Horizontal);
    // The same value OnClick computes for zero clicks, so the first press adds one even step.
    demo->bar->SetFillAmount(0.3f);

    GameObject* dialRow = Child("Dial", GetRect(panel), 220);
    GameObject* dialBack = CreateUIObject("DialBack", dialRow->GetTransform());
    // A square child of its own, so the dial stays round whatever width the layout gives the row.
    GetRect(dialBack)->SetSizeDelta({220, 220});
    dialBack->AddComponent<Image>()->SetSprite(RoundedSprite(128, 64, 0, Color::White()));
    dialBack->GetComponent<Image>()->SetColor(Color(0.82f, 0.8f, 0.77f));
    GameObject* dialFill = CreateUIObject("DialFill", dialBack->GetTransform());
    GetRect(dialFill)->Stretch();
    demo->dial = dialFill->AddComponent<Image>();
    // Sharing the disc sprite gives the fill the same outline as its background.
    demo->dial->SetSprite(dialBack->GetComponent<Image>()->GetSprite());
    demo->dial->SetColor(Color(0.2f, 0.6f, 0.85f));
    demo->dial->SetType(ImageType::Filled);
    demo->dial->SetFillMethod(FillMethod::Radial360);
    demo->dial->SetFillOrigin(static_cast<int>(RadialOrigin::Top));
    demo->dial->SetFillAmount(0.3f);

    GameObject* msg = Child("Message", GetRect(panel), 170);
    demo->message = Label(msg, "Tap the button below to fill the bar", "Quicksand Bold", 60, Color(0.25f, 0.25f, 0.3f));
    demo->message->SetBestFit(true, 30, 64);

    GameObject* buttonGo = Child("Button", GetRect(panel), 160);
    Sliced(buttonGo, pill, Color(0.3f, 0.72f, 0.42f), 30);
    demo->button = buttonGo->AddComponent<Button>();
    // The captured pointer is to a component on the root, above the button in the same tree.
    demo->button->onClick.Add([demo] { demo->OnClick(); });
    GameObject* buttonLabel = CreateUIObject("Label", buttonGo->GetTransform());
    GetRect(buttonLabel)->Stretch();
    Label(buttonLabel, "PRESS ME", "League Spartan Bold", 72, Color::White())->SetRaycastTarget(false);

    GameObject* footer = CreateUIObject("Footer", root->GetTransform());
    RectTransform* fr = GetRect(footer);
    // Anchored along the whole bottom edge: 80 narrower than the canvas, 120 high and raised by
    // 60.
    fr->SetAnchors({0, 0}, {1, 0});
    fr->SetPivot({0.5f, 0});
    fr->SetSizeDelta({-80, 120});
    fr->SetAnchoredPosition({0, 60});
    Label(footer, "reference 1080 x 1920, matched by aspect", "Quicksand", 40, Color(0.45f, 0.42f, 0.4f))
        ->SetRaycastTarget(false);
    return demo;
}

// The bar grows by a tenth per click: three clicks give 0.6, and from the seventh it stays full,
// as the value is capped at 1.
void UiDemo::OnClick() {
    ++clicks;
    message->SetText("Pressed " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"));
    bar->SetFillAmount(std::min(1.0f, 0.3f + 0.1f * clicks));
}

// The sine is mapped from -1..1 to a fill of 0..1, with a full cycle about every 7.9 seconds.
void UiDemo::Update() {
    // The dial turns slowly, so a running window shows the canvas redrawing.
    dial->SetFillAmount(0.5f + 0.5f * std::sin(Time::GetTime() * 0.8f));
}

}  // namespace engine::ui
