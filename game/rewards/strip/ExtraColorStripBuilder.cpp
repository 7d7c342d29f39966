/*
 * Assembles the pattern strip and its hint as a tree of UI objects and returns the popup component
 * that ties them together. Each slot is made whole in one pass of a loop: the objects first, then
 * an ExtraColorButton that is handed references to them, then its entry in the popup's array.
 * Presses run from the engine button through a handler to ExtraColorButton::HandleButton().
 * Sprites come from the caller's lookup or from PNG files. Sibling order decides what is drawn
 * over what, so the order in which children are created matters.
 */
#include "game/rewards/strip/ExtraColorStripBuilder.h"

#include <map>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/rewards/strip/ExtraColorPopup.h"

namespace Game::Rewards {

namespace ui = engine::ui;

namespace {

// Gives null when the path does not resolve, the file is missing or the PNG does not load. Callers
// pass that null on to the image, so a missing picture does not stop the build.
std::shared_ptr<engine::render::Sprite> LoadArt(const std::string& path) {
    std::filesystem::path file = engine::Resources::Resolve(path + ".png");
    if (file.empty() || !std::filesystem::exists(file)) return nullptr;
    auto texture = engine::render::Texture2D::LoadPNGFile(file.string());
    return texture ? engine::render::Sprite::Create(texture) : nullptr;
}

// A positive `size.x` makes a child of fixed size, and `inset` is then ignored. Otherwise the
// child stretches with its parent, shrunk by `inset` on every side: in a 190 button an inset of 14
// gives a size delta of -28, so 162 across. A negative inset grows it past the parent instead.
engine::GameObject* Child(const std::string& name, engine::Transform* parent, engine::Vector2 size, float inset = 0) {
    engine::GameObject* go = ui::CreateUIObject(name, parent);
    ui::RectTransform* rt = ui::GetRect(go);
    if (size.x > 0) {
        rt->SetSizeDelta(size);
    } else {
        rt->Stretch();
        rt->SetSizeDelta({-2 * inset, -2 * inset});
    }
    return go;
}

ui::Image* Picture(engine::GameObject* go, std::shared_ptr<engine::render::Sprite> sprite, engine::Color color) {
    auto* img = go->AddComponent<ui::Image>();
    img->SetSprite(std::move(sprite));
    img->SetColor(color);
    // Decorations lie over the button, so they must not catch the press meant for it. The one
    // image that should catch it turns this back on after the call.
    img->SetRaycastTarget(false);
    return img;
}

}  // namespace

// The popup is added to `canvasObject` and the slots go under `strip`; both must be non-null. Each
// call adds another popup and another set of children, so call it once per canvas.
ExtraColorPopup* BuildExtraColorStrip(engine::GameObject* canvasObject, engine::Transform* strip, const ArtLookup& art,
                                      const ExtraColorStripLayout& layout) {
    // Every slot draws the same few images (its round button five times over): each file
    // is read and decoded once for the whole strip, not once a use.
    std::map<std::string, std::shared_ptr<engine::render::Sprite>> loaded;
    // The fallback lookup holds a reference to the local `loaded`, so it must not be kept beyond
    // this call. `fresh` is true only for the first request of a path, so a failed load is
    // remembered as null and not tried again. A caller's own `art` bypasses the map and is asked
    // at every use.
    ArtLookup get = art ? art : ArtLookup([&loaded](const std::string& path) {
        auto [it, fresh] = loaded.try_emplace(path);
        if (fresh) it->second = LoadArt(path);
        return it->second;
    });
    auto* popup = canvasObject->AddComponent<ExtraColorPopup>();
    const engine::Vector2 size{layout.ButtonSize, layout.ButtonSize};

    for (int i = 0; i < ExtraColorPopup::BUTTONS_COUNT; ++i) {
        engine::GameObject* go = Child("ExtraColorButton_" + std::to_string(i), strip, size);
        // Centres the row on the strip: with the default spacing of 230 the slots land at -345,
        // -115, 115 and 345. The 1.5 is half of (4 - 1), so it has to change together with
        // BUTTONS_COUNT.
        ui::GetRect(go)->SetAnchoredPosition({(static_cast<float>(i) - 1.5f) * layout.Spacing, 0});
        ui::Image* back = Picture(go, get("UI/RoundButton"), engine::Color::White());
        back->SetRaycastTarget(true);
        auto* engineButton = go->AddComponent<ui::Button>();

        engine::GameObject* thumb = Child("Pattern", go->GetTransform(), {}, layout.FrameInset);
        ui::Image* pattern = Picture(thumb, nullptr, engine::Color::White());

        // The negative inset makes the frame larger than the button, 218 against 190 by default,
        // so its rim shows around the edge.
        engine::GameObject* choose = Child("ChooseFrame", go->GetTransform(), {}, -layout.FrameInset);
        Picture(choose, get("UI/RoundButton"), {1.0f, 0.84f, 0.2f, 0.9f});
        choose->GetTransform()->SetSiblingIndex(0);  // a ring behind the thumbnail

        engine::GameObject* locked = Child("LockedFrame", go->GetTransform(), {}, 0);
        Picture(locked, get("UI/RoundButton"), {0.1f, 0.1f, 0.12f, 0.55f});
        // A child of the locked frame, not of the button, so switching the frame off hides the
        // padlock with it.
        engine::GameObject* padlock = Child("Padlock", locked->GetTransform(), {size.x * 0.5f, size.y * 0.5f});
        Picture(padlock, get("UI/Icons/Lock"), engine::Color::White());

        engine::GameObject* adShadow = Child("AdShadow", go->GetTransform(), {}, 0);
        Picture(adShadow, get("UI/RoundButton"), {0.0f, 0.0f, 0.0f, 0.35f});
        engine::GameObject* adFrame = Child("AdFrame", go->GetTransform(), {}, -layout.FrameInset * 0.5f);
        Picture(adFrame, get("UI/RoundButton"), {0.35f, 0.8f, 1.0f, 0.6f});
        // Goes to index 0 after the choose frame did, which puts it behind that frame. At half the
        // inset it is also smaller, 204 against 218, so a shown choose frame covers it.
        adFrame->GetTransform()->SetSiblingIndex(0);
        engine::GameObject* adIconGo = Child("AdIcon", go->GetTransform(), {size.x * 0.55f, size.y * 0.55f});
        ui::Image* adIcon = Picture(adIconGo, get("UI/Icons/Video"), engine::Color::White());

        auto* button = go->AddComponent<ExtraColorButton>();
        button->_btn.Reset(engineButton);
        button->_pattern.Reset(pattern);
        button->_chooseFrame.Reset(choose);
        button->_lockedFrame.Reset(locked);
        button->_adFrame.Reset(adFrame);
        button->_adIcon.Reset(adIcon);
        button->_adShadow.Reset(adShadow);
        // Holds a Ref instead of the raw pointer, so a press after the component is gone does
        // nothing.
        engineButton->onClick.Add([ref = engine::Ref<ExtraColorButton>(button)] {
            if (ref) ref->HandleButton();
        });
        button->Manager = popup;
        button->Index = i;
        // Every slot starts out locked. The call comes after the references, manager and index are
        // set, so the button is complete by then.
        button->Lock();
        popup->_extraColorButtons[static_cast<size_t>(i)].Reset(button);
    }

    // The hint sits on the canvas above the strip.
    engine::GameObject* hintGo = ui::CreateUIObject("NewColorSkin", canvasObject->GetTransform());
    auto* hint = hintGo->AddComponent<NewColorSkin>();
    engine::GameObject* finger = Child("Finger", hintGo->GetTransform(), {170, 170});
    Picture(finger, get("Game/Art/TutorialHand"), engine::Color::White());
    engine::GameObject* caption = Child("Caption", hintGo->GetTransform(), {900, 90});
    auto* text = caption->AddComponent<ui::Text>();
    text->SetText("NEW PATTERN!");
    text->SetColor(engine::Color::White());
    text->SetRaycastTarget(false);
    engine::GameObject* label = Child("SkinsUnlockedLabel", hintGo->GetTransform(), {900, 70});
    ui::GetRect(label)->SetAnchoredPosition({0, 90});
    auto* labelText = label->AddComponent<ui::Text>();
    labelText->SetText("PATTERNS UNLOCKED");
    labelText->SetColor({1.0f, 0.84f, 0.2f, 1.0f});
    labelText->SetRaycastTarget(false);
    hint->_finger.Reset(finger);
    hint->_text.Reset(caption);
    hint->_skinsUnlockedLabel.Reset(label);
    // Hide() skips parts that are not set, so it has to follow the three assignments to switch
    // them off.
    hint->Hide();
    popup->_newColorSkin.Reset(hint);
    return popup;
}

}  // namespace Game::Rewards
