/*
 * Builds the painting pieces and connects them to the engine component, the screens and the
 * success state. WireGameplay() drives it all: pieces and painting links first, then the popups
 * that block spraying, then the extra-colour strip with its hint, and last the success screen's
 * buttons. The helpers above it each join one pair of parts and skip whatever is absent. The UI
 * controller has to be in place beforehand, since the strip and the success buttons are attached
 * to canvases it already holds.
 */
#include "game/scene/GameplayWiring.h"
#include "game/scene/ArtFiles.h"
#include "game/scene/ButtonBinding.h"

#include <functional>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/states/GameplayState.h"
#include "game/core/states/SuccessState.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/snapshot/SnapForShare.h"
#include "game/gameplay/tutorial/TutorialController.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/rewards/strip/ExtraColorStripBuilder.h"
#include "game/rewards/strip/NewColorSkin.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/gameplay/GameplayPieces.h"
#include "game/scene/pictures/PaintingSceneSetup.h"
#include "game/scene/pictures/wiring/PaintingWiring.h"
#include "game/menus/GDPRPopup.h"
#include "game/menus/LevelSelectPopup.h"
#include "game/menus/SettingsPopup.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/scene/pictures/PictureTemplates.h"
#include "game/scene/screens/ScreensLayout.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/SuccessViewController.h"
#include "engine/ui/Button.h"
#include "game/ui/screens/UIController.h"

namespace Game::Scene {

using Core::GameEngine;

namespace {

// Goes through every success view found under the master canvas and binds its controls to the
// state's handlers. A view may lack a control, so each link of the chain is tested before use.
// Bind() adds a handler and replaces none, so running this twice would bind each control twice.
void BindSuccessScreen(UI::UIController* ui, Core::SuccessState* success) {
    if (!ui || !ui->MasterCanvas()) return;
    for (auto* view : ui->MasterCanvas()->GetGameObject()->GetComponentsInChildren<UI::SuccessViewController>(true)) {
        using S = Core::SuccessState;
        if (view->_nextLevelButton) Bind(view->_nextLevelButton->GetGameObject(), success, &S::HandleNextLevelButton);
        if (auto* fill = view->MultipleFillBarButton(); fill && fill->_button)
            Bind(fill->_button->GetGameObject(), success, &S::HandleMultipleFillBar);
        // The gift hangs off the progress bar, so a view without a bar counts as having no gift.
        auto* gift = view->LevelProgressBar() ? view->LevelProgressBar()->GetGift() : nullptr;
        if (gift && gift->_getItButton) Bind(gift->_getItButton->GetGameObject(), success, &S::HandleGetItButton);
        if (gift && gift->_noThanksButton)
            Bind(gift->_noThanksButton->GetGameObject(), success, &S::HandleNoThanksButton);
    }
}

// The new-pattern hint on the overlay canvas: its caption's lift is a world measure, so
// it learns the screen's pixels per world unit; the caption and label get the screens'
// type and stack above the finger, whose tip points at the button.
void StyleNewPatternHint(Rewards::NewColorSkin* hint, Gameplay::Background::GameCamera2D* camera,
                         const ScreensLayout& layout) {
    if (!hint) return;
    // Refreshed first so that the orthographic size read below is up to date.
    if (camera) camera->Refresh();
    const engine::render::Camera* cam = camera ? camera->CameraComponent() : nullptr;
    if (cam && cam->OrthographicSize() > 0) {
        // The orthographic size is half the view's height in world units. On a screen 1920 pixels
        // high with a size of 10 this gives 96 pixels per unit, so the caption's lift of 3 becomes
        // 288 pixels. With no usable camera both fields keep their values, and at 0 the hint
        // treats positions as world ones. The figures are taken once here and do not follow a
        // later change of screen size.
        hint->PixelsPerUnit = float(engine::Screen::Height()) / (2.0f * cam->OrthographicSize());
        hint->CentreX = float(engine::Screen::Width()) * 0.5f;
    }
    // Show() places the pivot on the target, so the pivot has to sit at the fingertip of the
    // picture. In the 170 by 170 image that is about 71 from the left and 119 from the bottom.
    if (engine::GameObject* finger = hint->_finger.Get()) engine::ui::GetRect(finger)->SetPivot({0.42f, 0.7f});
    engine::GameObject* caption = hint->_text.Get();
    engine::GameObject* label = hint->_skinsUnlockedLabel.Get();
    // Each entry holds the object, its element name in the layout and a fallback colour name.
    // Either object may be null and is then skipped.
    for (auto [go, element, fallback] : {std::tuple{caption, "ExtraColors/HintCaption", "Ink"},
                                         std::tuple{label, "ExtraColors/HintLabel", "Primary"}}) {
        if (!go) continue;
        if (auto* text = go->GetComponent<engine::ui::Text>()) {
            text->SetColor(layout.ColorOf(fallback, text->GetColor()));
            layout.Style(text, element, layout.Font("Title", "League Spartan Black"));
        }
    }
    // The caption's point lies just above the canvas's lower edge: the caption stands on
    // it and the label above the caption with a gap, so neither crosses the edge or the other.
    if (caption) engine::ui::GetRect(caption)->SetPivot({0.5f, 0.0f});
    if (caption && label) {
        // As a child of the caption the label moves along when Show() places the caption, which is
        // the only one of the two it positions. It also means the label can be seen only while the
        // caption is active.
        label->GetTransform()->SetParent(caption->GetTransform(), false);
        auto* r = engine::ui::GetRect(label);
        r->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        r->SetPivot({0.5f, 0.0f});
        // Replaces the offset of 90 given by the strip builder: the label's lower edge now stands
        // 10 above the caption's top edge.
        r->SetAnchoredPosition({0, 10});
    }
}

// Spraying stops while the privacy consent, the settings or the level select is up, so a
// drag or a press on one of them never paints the picture underneath.
void WireBlockingPopups(Gameplay::Player::PlayerController* player) {
    if (!player) return;
    // Turns a popup pointer of any type into a visibility test. The Ref makes a popup that was
    // never found, or has since been destroyed, read as not visible, so it cannot block spraying
    // for good.
    auto visible = [](auto* popup) {
        engine::Ref<std::remove_pointer_t<decltype(popup)>> ref(popup);
        return std::function<bool()>([ref] { return ref && ref->IsVisible; });
    };
    // The scene is searched once, here, so the popups must exist by now; one created later would
    // not stop the spraying.
    player->_gdprPopupVisible = visible(engine::FindObjectOfType<Menus::GDPRPopup>(true));
    player->_settingsPopupVisible = visible(engine::FindObjectOfType<Menus::SettingsPopup>(true));
    player->_levelSelectPopupVisible = visible(engine::FindObjectOfType<Menus::LevelSelectPopup>(true));
}

}  // namespace

void WireGameplay(GameEngine& gameEngine, Core::GameStatesManager& states) {
    if (gameEngine._playerController) return;

    GameplayPieces pieces = BuildGameplayPieces(GameplayLayout::LoadDefault());
    pieces.WireInto(gameEngine);
    auto* gameplay = states.GetComponent<Core::GameplayState>();
    // Without a gameplay state the links are still wired, with a null level spawner.
    Pictures::PaintingWiring::Wire(gameEngine, pieces.Canvas->CanvasCenterPosition(), pieces.Canvas,
                                   gameplay ? gameplay->_levelSpawner.Get() : nullptr, pieces.SmokeTemplate);
    if (auto* camera = pieces.Camera->CameraComponent()) Pictures::PaintingSceneSetup::AddMiniStencilCamera(*camera);
    WireBlockingPopups(pieces.Player);
    // A peel by hand blocks taps on the interface for 3 s once the stencil flies off.
    if (pieces.Peel)
        pieces.Peel->_blockUIInput = [](float seconds) {
            if (auto* ui = GameEngine::UIController()) ui->BlockUIInput(seconds);
        };

    // Created whether or not the strip's canvas exists, so the manager is there even when no strip
    // is built.
    gameEngine._extraColorManager.Reset(
        engine::GameObject::Create("ExtraColorManager")->AddComponent<Rewards::ExtraColorManager>());
    if (auto* ui = gameEngine._uiController.Get(); ui && ui->ExtraColorCanvas()) {
        // Without an "ExtraColors" child no strip is built and the engine's popup reference is
        // left untouched.
        if (engine::Transform* canvas = ui->ExtraColorCanvas()->GetTransform()->Find("ExtraColors")) {
            engine::Transform* strip = canvas->Find("Strip");
            const ScreensLayout screensLayout = ScreensLayout::LoadDefault();
            Rewards::ExtraColorStripLayout stripLayout;
            // The struct's own defaults, 190 for the size and 230 for the spacing, are passed as
            // the fallback values.
            stripLayout.ButtonSize = screensLayout.NumberOf("ExtraColors/Strip", "buttonSize", stripLayout.ButtonSize);
            stripLayout.Spacing = screensLayout.NumberOf("ExtraColors/Strip", "spacing", stripLayout.Spacing);
            // The strip's buttons, padlock and hand are the screens' art too: shared textures.
            const Rewards::ArtLookup art = [](const std::string& path) -> std::shared_ptr<engine::render::Sprite> {
                // Each call makes a new sprite, but ArtTexture() gives the same texture for a file
                // while anything still holds it, so the strip's repeated round button does not
                // decode its pixels again. A null result leaves that image without a sprite.
                auto texture = ArtTexture(path);
                return texture ? engine::render::Sprite::Create(texture) : nullptr;
            };
            // Falls back to the canvas itself as the parent when it has no "Strip" child.
            auto* popup = Rewards::BuildExtraColorStrip(canvas->GetGameObject(), strip ? strip : canvas, art,
                                                        stripLayout);
            gameEngine._extraColorPopup.Reset(popup);
            // Has to follow the build, which creates the hint and gives the label the parent and
            // offset that the styling replaces.
            StyleNewPatternHint(popup ? popup->Hint() : nullptr, pieces.Camera, screensLayout);
        }
    }

    // With no success state the snapshot piece and the success buttons stay unconnected.
    if (auto* success = states.GetComponent<Core::SuccessState>()) {
        success->_snapForShare.Reset(pieces.Share);
        BindSuccessScreen(gameEngine._uiController.Get(), success);
    }
}

}  // namespace Game::Scene
