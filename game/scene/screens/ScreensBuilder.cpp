/*
 * Builds the game's screens and popups as a tree of UI objects and returns pointers to the parts
 * that other code has to reach. BuildScreens creates the master canvases and fills them through
 * one local Builder, whose Build methods are stacked from small helpers for nodes, images,
 * captions, buttons and animations. Positions, fonts, colours and timings come from ScreensLayout
 * under keys such as "Home/Play", and sprites come from UiArt by name. The master canvases stay
 * inactive until their contents and cross-references are set, and are switched on together at the
 * end.
 */
#include "game/scene/screens/ScreensBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/ShareButton.h"
#include "game/core/GameEngine.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/extracolor/ExtraColor.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/rewards/ProgressBar.h"
#include "game/scene/SceneAudio.h"
#include "game/scene/screens/HomeShowcase.h"
#include "game/scene/screens/ScreensLayout.h"
#include "game/scene/screens/UiArt.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/GameOverViewController.h"
#include "game/ui/screens/GameplayViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/SuccessViewController.h"

namespace Game::Scene {

using engine::GameObject;
using engine::Transform;
namespace ui = engine::ui;

namespace {

// The won pattern behind a spray-can image: the colour the state just drew it from is
// the one the manager holds. Shown as a square from the pattern's middle.
Game::Rewards::Gift::WonPattern FindWonPattern(const std::shared_ptr<engine::render::Sprite>& spray) {
    // Returned empty when no colour is held or when `spray` is not one of its sprites.
    Game::Rewards::Gift::WonPattern won;
    auto* manager = Game::Core::GameEngine::HasInstance() ? Game::Core::GameEngine::ExtraColorManager() : nullptr;
    // The conditional yields a value of its own, which the const reference keeps alive to the end
    // of the function.
    const auto& held = manager ? manager->HeldExtraColor() : nullptr;
    if (!held) return won;
    for (int i = 0; i < Game::Rewards::ExtraColor::PATTERNS_COUNT; ++i) {
        // Compares the sprite objects, not their pixels: the caller has to pass the very sprite
        // that the held colour gave out.
        if (held->SprayPattern(i) != spray) continue;
        if (auto pattern = held->Pattern(i)) {
            engine::render::Rect r = pattern->GetRect();
            // The largest centred square: a 300 by 200 rectangle at 0, 0 gives side 200 starting
            // at x 50, y 0.
            float side = std::min(r.width, r.height);
            won.Pattern = engine::render::Sprite::Create(
                pattern->GetTexture(), {r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side},
                {0.5f, 0.5f});
        }
        // Set even when the pattern sprite is missing, so the name can still be shown.
        won.Name = Game::Rewards::ExtraColor::ResourceName(held->Type);
        break;
    }
    return won;
}

// The state shared by the building steps: the layout, the art, the click sound and the result. The
// steps only add to `out`, so one Builder has to serve the whole build.
struct Builder {
    // Without shared art a UiArt is made inside ownArt and `art` refers to it. Members are
    // initialised in declaration order, so ownArt has to stay declared above `art`; the other way
    // round, ownArt would be initialised after the emplace.
    explicit Builder(UiArt* shared) : art(shared ? *shared : ownArt.emplace()) {}

    ScreensLayout L = ScreensLayout::LoadDefault();
    std::optional<UiArt> ownArt;
    // A reference, possibly into this same object: a copied Builder would still point at the first
    // one's ownArt.
    UiArt& art;
    std::shared_ptr<engine::AudioClip> click;
    Screens out;

    GameObject* Node(const std::string& name, Transform* parent, const std::string& element = {}) {
        GameObject* go = ui::CreateUIObject(name, parent);
        // Without an element name the node keeps its default rectangle, and the caller stretches
        // or sizes it.
        if (!element.empty()) L.Place(ui::GetRect(go), element);
        return go;
    }
    static void Stretch(GameObject* go) { ui::GetRect(go)->Stretch(); }

    // `sliced`: nine-sliced with the borders the art index gives the sprite.
    ui::Image* Img(GameObject* go, const std::string& sprite, engine::Color color = engine::Color::White(),
                   bool sliced = false) {
        auto* img = go->AddComponent<ui::Image>();
        // An empty name leaves the image without a sprite, as a flat area of `color`; Dim and the
        // promo area use that.
        if (!sprite.empty()) img->SetSprite(art.Get(sprite));
        img->SetColor(color);
        if (sliced) {
            img->SetType(ui::ImageType::Sliced);
            img->SetSliceBorder(art.SliceBorder(sprite));
        }
        // Off for all images made here, so decoration doesn't take touches meant for what lies
        // under it. Button and Dim switch it on again afterwards.
        img->SetRaycastTarget(false);
        return img;
    }
    ui::Text* Label(Transform* parent, const std::string& element, const std::string& role,
                    const std::string& text = {}) {
        GameObject* go = Node("Text", parent, element);
        if (element.find('/') == std::string::npos || !L.ElementColor(element, engine::Color::Clear()).a) Stretch(go);
        auto* t = go->AddComponent<ui::Text>();
        t->SetColor(engine::Color::White());
        L.Style(t, element, L.Font(role, "Quicksand Bold"));
        if (!text.empty()) t->SetText(text);
        t->SetRaycastTarget(false);
        return t;
    }
    // A text filling its parent, styled like the element (its font size and colour).
    ui::Text* Caption(Transform* parent, const std::string& element, const std::string& role, engine::Color color) {
        GameObject* go = Node("Label", parent);
        Stretch(go);
        auto* t = go->AddComponent<ui::Text>();
        t->SetColor(color);
        L.Style(t, element, L.Font(role, "League Spartan Bold"));
        // Set after Style, so the colour the layout gives the element has the last word and
        // `color` is only the fallback.
        t->SetColor(L.ElementColor(element, color));
        t->SetRaycastTarget(false);
        return t;
    }

    // Puts the image, the ui::Button and the UIButton on one object; later steps fetch the first
    // two back from it with GetComponent. The label exists only with `withText`, so code that
    // looks for a child text has to ask for it here.
    BUI::UIButton* Button(Transform* parent, const std::string& name, const std::string& element,
                          const std::string& sprite, const std::string& icon = {}, bool withText = false) {
        GameObject* go = Node(name, parent, element);
        ui::Image* img = Img(go, sprite, engine::Color::White(), true);
        // Chosen by name: round art is drawn whole, since nine-slicing would stretch its middle
        // and spoil the circle. New round sprites need "Round" in their name to get this.
        if (sprite.find("Round") != std::string::npos) img->SetType(ui::ImageType::Simple);
        // Img has just turned this off; without it the button would not receive touches.
        img->SetRaycastTarget(true);
        go->AddComponent<ui::Button>();
        auto* b = go->AddComponent<BUI::UIButton>();
        b->OnClickAnimation = BUI::UIButton::OnClickAnimationType::Scale;
        // Copied at this moment, so the clip has to be loaded before the first button is built. It
        // stays null when there is no click sound.
        b->OnClickAudioClip = click;
        if (!icon.empty()) {
            GameObject* i = Node("Icon", go->GetTransform());
            Stretch(i);
            // On a stretched rectangle a negative size is an inset: a button 120 wide gets an icon
            // 84 wide, with 18 left free on both sides.
            ui::GetRect(i)->SetSizeDelta({-36, -36});
            Img(i, icon);
        }
        if (withText) Caption(go->GetTransform(), element, "Button", engine::Color::White());
        return b;
    }

    // A master canvas: an overlay canvas scaled from the reference resolution. Overlay
    // canvases fit the screen only as roots, so they sit at the top of the scene.
    BUI::UIMasterCanvas* Master(const std::string& name, int order) {
        GameObject* go = Node(name, nullptr);
        // Kept inactive while it is filled. Components are added first and get their fields later,
        // so an early OnEnable would run on a half-built screen; HomeShowcase, for one, would find
        // no picture or text to refresh.
        go->SetActive(false);
        auto* canvas = go->AddComponent<ui::Canvas>();
        // A higher order is drawn above a lower one; BuildScreens spaces the values so that popups
        // cover the screens.
        canvas->SetSortingOrder(order);
        auto* scaler = go->AddComponent<ui::CanvasScaler>();
        // Sizes and offsets written in this file are in units of this reference, not in device
        // pixels.
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
        auto* m = go->AddComponent<BUI::UIMasterCanvas>();
        GameObject* audio = engine::GameObject::Create("ClickAudio", go->GetTransform());
        m->AudioSource = AddSfxSource(audio);
        return m;
    }
    // Makes one full-size screen under a master canvas, using `name` both for the object and for
    // its UICanvas. With the default void there is no view controller: `if constexpr` drops that
    // branch, which could not compile for void.
    template <typename View = void>
    GameObject* CanvasObject(BUI::UIMasterCanvas* master, const std::string& name) {
        GameObject* go = Node(name, master->GetTransform());
        Stretch(go);
        go->AddComponent<BUI::UICanvas>()->SetCanvasName(name);
        if constexpr (!std::is_void_v<View>) go->AddComponent<View>();
        return go;
    }
    // Reuses an element that is already there, so repeated calls on one object configure the same
    // animations. Buttons don't need this: a UIButton is passed to SlideIn, PopIn and Pulse
    // directly.
    BUI::UIElement* Element(GameObject* go) { return go->GetOrAddComponent<BUI::UIElement>(); }
    // Sets up both the entrance and the exit. `offset` is where the element waits while hidden,
    // relative to its place: {0, 320} brings it in from above and {0, -320} from below.
    void SlideIn(BUI::UIElement* e, engine::Vector2 offset, float delay = 0.0f) {
        // Each pair holds an enable flag and its animation set, so both directions go through the
        // same code; comparing the address of `set` tells which one this pass is filling.
        for (auto [enabled, set] : {std::pair{&e->EnableAnimationsIn, &e->AnimationsIn},
                                    std::pair{&e->EnableAnimationsOut, &e->AnimationsOut}}) {
            *enabled = true;
            auto& s = set->BaseAnimationSlide;
            s.Enabled = true;
            s.HiddenElementOffset = offset;
            s.Duration = set == &e->AnimationsIn ? L.Timing("ScreenIn", 0.35f) : L.Timing("ScreenOut", 0.25f);
            // Only the entrance is staggered; on the way out the elements leave together.
            s.Delay = set == &e->AnimationsIn ? delay : 0.0f;
            s.Easing = set == &e->AnimationsIn ? engine::Ease::OutBack : engine::Ease::InQuad;
        }
    }
    // The same two-way setup as SlideIn, but with scale: the element grows from 0.6 of its size
    // and shrinks back to it. The position is left alone, which suits elements that something else
    // moves.
    void PopIn(BUI::UIElement* e) {
        for (auto [enabled, set] : {std::pair{&e->EnableAnimationsIn, &e->AnimationsIn},
                                    std::pair{&e->EnableAnimationsOut, &e->AnimationsOut}}) {
            *enabled = true;
            auto& s = set->BaseAnimationScale;
            s.Enabled = true;
            s.HiddenScale = {0.6f, 0.6f, 1};
            s.Duration = set == &e->AnimationsIn ? L.Timing("PopupIn", 0.3f) : L.Timing("PopupOut", 0.2f);
            s.Easing = set == &e->AnimationsIn ? engine::Ease::OutBack : engine::Ease::InQuad;
        }
    }
    // Runs while the element is idle, apart from the in and out animations, so it can be combined
    // with SlideIn on the same button.
    void Pulse(BUI::UIElement* e) {
        e->EnableIdleAnimation = true;
        e->IdleAnimation = BUI::UIElement::IdleAnimationType::Pulsing;
        e->IdlePulsing.Duration = L.Timing("PulseDuration", 1.2f);
        e->IdlePulsing.MaxScale = 1.06f;
    }
    float Slide() const { return L.Timing("SlideOffset", 320.0f); }

    // A backdrop over the whole screen that swallows touches. A flat colour, not a
    // stretched sprite: bilinear sampling of a tiny texture fades its edges out.
    ui::Image* Dim(Transform* parent, engine::Color fallback) {
        GameObject* dim = Node("Dim", parent);
        Stretch(dim);
        auto* img = Img(dim, "", L.ColorOf("Dim", fallback));
        // Needed because Img turns touches off; otherwise they would pass through to the screen
        // beneath.
        img->SetRaycastTarget(true);
        return img;
    }

    // The text sits in a child of each animated node, so a slide moves the node and its caption
    // together. The delays grow from 0 to 0.1, which brings the parts in one after another.
    void BuildHome(BUI::UIMasterCanvas* m) {
        GameObject* c = CanvasObject<Game::UI::HomeViewController>(m, "Home");
        Transform* t = c->GetTransform();
        GameObject* title = Node("Title", t, "Home/Title");
        SlideIn(Element(title), {0, Slide()});
        Caption(title->GetTransform(), "Home/Title", "Title", engine::Color::White());
        GameObject* sub = Node("Subtitle", t, "Home/Subtitle");
        SlideIn(Element(sub), {0, Slide()}, 0.05f);
        Caption(sub->GetTransform(), "Home/Subtitle", "Body", engine::Color::White());
        // Where the cross-promotion box appears; the box itself is drawn by its SDK view.
        GameObject* promo = Node("CrossPromoArea", t, "Home/CrossPromo");
        // Clear unless the layout gives the area a colour, so normally it only marks a place.
        Img(promo, "", L.ElementColor("Home/CrossPromo", engine::Color::Clear()));
        // The artwork: a framed picture with the level PLAY will start on a badge under it.
        GameObject* show = Node("Showcase", t, "Home/Showcase");
        // Scaled and not slid, because HomeShowcase::LateUpdate writes this object's anchored x
        // itself.
        PopIn(Element(show));
        auto* showcase = show->AddComponent<HomeShowcase>();
        // Read right after the layout placed the node and before anything moves it: the layout's x
        // is the place beside the box, while the centred place is 0.
        showcase->_besidePromoX = ui::GetRect(show)->AnchoredPosition().x;
        Img(show, "UI/Panel", engine::Color::White(), true);
        GameObject* picture = Node("Picture", show->GetTransform());
        Stretch(picture);
        // Leaves 28 units of the panel visible on each side as a frame.
        ui::GetRect(picture)->SetSizeDelta({-56, -56});
        // Starts without a sprite; HomeShowcase::Refresh sets one, or deactivates the object when
        // there is none.
        showcase->_picture = Img(picture, "");
        showcase->_picture->SetPreserveAspect(true);
        GameObject* badge = Node("Badge", show->GetTransform(), "Home/ShowcaseLevel");
        Img(badge, "UI/PanelHeader", engine::Color::White(), true);
        showcase->_levelText = Caption(badge->GetTransform(), "Home/ShowcaseLevel", "Title", engine::Color::White());
        out.HomePlay = Button(t, "PlayButton", "Home/Play", "UI/ButtonPositive", {}, true);
        SlideIn(out.HomePlay, {0, -Slide()}, 0.1f);
        Pulse(out.HomePlay);
        out.HomeSettings = Button(t, "SettingsButton", "Home/Settings", "UI/RoundButton", "UI/Icons/Settings");
        SlideIn(out.HomeSettings, {Slide(), 0});
    }

    // Fills the view controller's fields as the parts are made, so the view gets its level text
    // and progress bar without searching for them by name.
    void BuildGameplay(BUI::UIMasterCanvas* m) {
        GameObject* c = CanvasObject<Game::UI::GameplayViewController>(m, "Gameplay");
        auto* view = c->GetComponent<Game::UI::GameplayViewController>();
        Transform* t = c->GetTransform();
        GameObject* level = Node("LevelText", t, "Gameplay/Level");
        SlideIn(Element(level), {0, Slide()});
        view->_levelText = Caption(level->GetTransform(), "Gameplay/Level", "Title", engine::Color::White());
        view->_levelText->SetText("LEVEL 1");
        GameObject* barGo = Node("StageBar", t, "Gameplay/StageBar");
        SlideIn(Element(barGo), {0, Slide()}, 0.05f);
        auto* bar = barGo->AddComponent<Game::Rewards::ProgressBar>();
        Img(barGo, "UI/ProgressBarBack", engine::Color::White(), true);
        // Created before Fill, so it is drawn beneath it. Both lie over the bar's back, which is
        // the image of their parent.
        GameObject* shadow = Node("Shadow", barGo->GetTransform());
        Stretch(shadow);
        bar->_bottomShadowFill = Img(shadow, "UI/ProgressBarFill", engine::Color(0, 0, 0, 0.25f));
        GameObject* fill = Node("Fill", barGo->GetTransform());
        Stretch(fill);
        bar->_fill = Img(fill, "UI/ProgressBarFill", L.ColorOf("Secondary", engine::Color::White()));
        // Both images show a horizontal share of their sprite and start empty, so the bar and its
        // shadow can be driven by fill amounts without resizing.
        for (ui::Image* i : {bar->_fill, bar->_bottomShadowFill}) {
            i->SetType(ui::ImageType::Filled);
            i->SetFillMethod(ui::FillMethod::Horizontal);
            i->SetFillAmount(0);
        }
        GameObject* st = Node("StageText", barGo->GetTransform(), "Gameplay/StageText");
        bar->_stageText = Caption(st->GetTransform(), "Gameplay/StageText", "Button", engine::Color::White());
        bar->_stageText->SetText("1/1");
        view->_levelProgressBar = bar;
        out.GameplaySettings = Button(t, "SettingsButton", "Gameplay/Settings", "UI/RoundButton", "UI/Icons/Settings");
        SlideIn(out.GameplaySettings, {Slide(), 0});
    }

    // Called by BuildSuccess once the bar exists. It leaves the result both in `bar->_gift` and in
    // `out.Gift`, and BuildSuccess uses the latter straight afterwards.
    void BuildGift(Transform* parent, Game::Rewards::LevelProgressBar* bar) {
        GameObject* go = Node("Gift", parent);
        Stretch(go);
        auto* gift = go->AddComponent<Game::Rewards::Gift>();
        Transform* t = go->GetTransform();
        // Gathers the dim, the light and the caption under one object, so a single SetActive shows
        // or hides them. The box and the buttons are siblings of it and aren't affected.
        gift->_backgroundGroup = Node("Background", t);
        Stretch(gift->_backgroundGroup);
        Transform* bg = gift->_backgroundGroup->GetTransform();
        GameObject* dim = Dim(bg, engine::Color(0, 0, 0, 0.7f))->GetGameObject();
        // The dim, the light and the caption each get a CanvasGroup, so that their opacity can be
        // changed separately.
        gift->_background = dim->AddComponent<ui::CanvasGroup>();
        // Placed with the box's own element and then resized, so the glow stays behind the box
        // when the layout moves it.
        GameObject* light = Node("Light", bg, "Gift/Box");
        ui::GetRect(light)->SetSizeDelta({900, 900});
        Img(light, "Game/Art/FinishBackground", L.ColorOf("Light", engine::Color::White()));
        gift->_backgroundLight = light->AddComponent<ui::CanvasGroup>();
        GameObject* caption = Node("Caption", bg, "Gift/Caption");
        Caption(caption->GetTransform(), "Gift/Caption", "Title", engine::Color::White());
        gift->_specialColorText = caption->AddComponent<ui::CanvasGroup>();

        GameObject* box = Node("Box", t, "Gift/Box");
        gift->_giftRectTransform = ui::GetRect(box);
        // The prize that rises out of the box: a card with a large swatch of the won
        // pattern and its colour's name.
        GameObject* prize = Node("Prize", box->GetTransform(), "Gift/Prize");
        Img(prize, "UI/Panel", engine::Color::White(), true);
        GameObject* swatch = Node("Swatch", prize->GetTransform(), "Gift/Swatch");
        gift->_patternSwatch = Img(swatch, "");
        GameObject* name = Node("Name", prize->GetTransform(), "Gift/PatternName");
        gift->_patternName = Caption(name->GetTransform(), "Gift/PatternName", "Title", engine::Color::White());
        gift->_sprayObject = ui::GetRect(prize);
        // Handed over as a function, so the gift gets the pattern for a spray sprite without
        // having to know the manager.
        gift->_findWonPattern = FindWonPattern;
        GameObject* bot = Node("Bottom", box->GetTransform());
        ui::GetRect(bot)->SetSizeDelta({256, 192});
        Img(bot, "Game/Art/GiftBoxBottom");
        gift->_giftBot = ui::GetRect(bot);
        GameObject* top = Node("Lid", box->GetTransform());
        ui::GetRect(top)->SetSizeDelta({288, 176});
        Img(top, "Game/Art/GiftBoxLid");
        gift->_giftTop = ui::GetRect(top);

        out.GiftGetIt = Button(t, "GetItButton", "Gift/GetIt", "UI/ButtonWarning", {}, true);
        gift->_getItButton = ui::GetRect(out.GiftGetIt->GetGameObject());
        // Finds the caption Button made, which is there because the call above asks for text.
        gift->_getItText = out.GiftGetIt->GetGameObject()->GetComponentInChildren<ui::Text>(true);
        // Makes the label 200 units narrower than the button, 100 on each side, to leave room
        // beside the text.
        ui::GetRect(gift->_getItText->GetGameObject())->SetSizeDelta({-200, 0});
        GameObject* ad = Node("AdIcon", out.GiftGetIt->GetTransform());
        ui::GetRect(ad)->SetSizeDelta({110, 110});
        gift->_getItAdImage = Img(ad, "UI/Icons/Video");
        out.GiftNoThanks = Button(t, "NoThanksButton", "Gift/NoThanks", "", {}, true);
        // The button has no sprite, so its image would be a flat white block. Clear hides it,
        // while the image stays the raycast target and keeps the button's whole area open to
        // touches.
        out.GiftNoThanks->GetGameObject()->GetComponent<ui::Image>()->SetColor(engine::Color::Clear());
        gift->_noThanksButton = ui::GetRect(out.GiftNoThanks->GetGameObject());
        GameObject* audio = engine::GameObject::Create("GiftAudio", t);
        gift->_audioSource = AddSfxSource(audio);
        // Exists is asked with the extension and Load without it. A missing sound leaves its field
        // as it was, and the build goes on.
        for (auto [clip, path] :
             {std::pair{&gift->_shakeClip, "Audio/GiftShake"}, std::pair{&gift->_openClip, "Audio/GiftOpen"},
              std::pair{&gift->_sprayClip, "Audio/GiftSpray"}})
            if (engine::Resources::Exists(std::string(path) + ".wav"))
                *clip = engine::Resources::Load<engine::AudioClip>(path);
        // The backdrop covers the whole screen and takes touches, so it has to start hidden or it
        // would block the Success screen.
        gift->_backgroundGroup->SetActive(false);
        bar->_gift = gift;
        out.Gift = gift;
    }

    // The order matters at the end: the gift is built after the other parts so that it lies over
    // them, and only then can the list of parts it covers be filled.
    void BuildSuccess(BUI::UIMasterCanvas* m) {
        GameObject* c = CanvasObject<Game::UI::SuccessViewController>(m, "Success");
        auto* view = c->GetComponent<Game::UI::SuccessViewController>();
        Transform* t = c->GetTransform();
        GameObject* level = Node("LevelText", t, "Success/Level");
        SlideIn(Element(level), {0, Slide()});
        view->_levelText = Caption(level->GetTransform(), "Success/Level", "Title", engine::Color::White());
        view->_levelText->SetText("LEVEL 1");
        GameObject* cap = Node("Completed", t, "Success/Caption");
        SlideIn(Element(cap), {0, Slide()}, 0.05f);
        Caption(cap->GetTransform(), "Success/Caption", "Body", engine::Color::White());

        GameObject* barGo = Node("GiftBar", t, "Success/GiftBar");
        // Farther than the reference width of 1080, so that the wide bar starts well outside on
        // the left.
        SlideIn(Element(barGo), {-1200, 0}, 0.1f);
        auto* bar = barGo->AddComponent<Game::Rewards::LevelProgressBar>();
        Img(barGo, "UI/ProgressBarBack", engine::Color::White(), true);
        GameObject* fill = Node("Fill", barGo->GetTransform());
        Stretch(fill);
        bar->_fill = Img(fill, "UI/ProgressBarFill", L.ColorOf("Warning", engine::Color::White()));
        bar->_fill->SetType(ui::ImageType::Filled);
        bar->_fill->SetFillMethod(ui::FillMethod::Horizontal);
        GameObject* pct = Node("Percent", barGo->GetTransform(), "Success/Percent");
        bar->_percentFillAmount = Caption(pct->GetTransform(), "Success/Percent", "Button", engine::Color::White());
        GameObject* icon = Node("GiftIcon", barGo->GetTransform(), "Success/GiftIcon");
        Img(icon, "UI/Icons/Gift");
        GameObject* fillAudio = engine::GameObject::Create("FillAudio", barGo->GetTransform());
        bar->_fillBarAudioSource = AddSfxSource(fillAudio);
        if (engine::Resources::Exists("Audio/BarFill.wav"))
            bar->_fillBarAudioSource->SetClip(engine::Resources::Load<engine::AudioClip>("Audio/BarFill"));
        // Comes after the fill image and the percent text are assigned, so that the starting value
        // has both to write to.
        bar->ForceValue(0);
        view->_levelProgressBar = bar;

        // Asks for text because the MultipleFillBarButton below needs the label as its `_text`.
        out.SuccessMultipleFill = Button(t, "MultipleFillButton", "Success/MultipleFill", "UI/ButtonSecondary", {},
                                         true);
        SlideIn(out.SuccessMultipleFill, {0, -Slide()}, 0.15f);
        auto* multi = out.SuccessMultipleFill->GetGameObject()->AddComponent<Game::Rewards::MultipleFillBarButton>();
        multi->_button = out.SuccessMultipleFill->GetGameObject()->GetComponent<ui::Button>();
        multi->_text = out.SuccessMultipleFill->GetGameObject()->GetComponentInChildren<ui::Text>(true);
        GameObject* ad = Node("AdIcon", out.SuccessMultipleFill->GetTransform());
        // Pinned to the middle of the button's left edge, so the icon keeps its 80 units from that
        // edge whatever the button's width.
        ui::GetRect(ad)->SetAnchors({0, 0.5f}, {0, 0.5f});
        ui::GetRect(ad)->SetAnchoredPosition({80, 0});
        ui::GetRect(ad)->SetSizeDelta({90, 90});
        multi->_adImage = Img(ad, "UI/Icons/Video");
        view->_multipleFillBarButton = multi;

        out.SuccessLevels = Button(t, "LevelsButton", "Success/Levels", "UI/RoundButton", "UI/Icons/Levels");
        SlideIn(out.SuccessLevels, {-Slide(), 0}, 0.2f);
        // Made without an icon argument: Button doesn't hand back the icon's image, and
        // ShareButton needs it, so the icon is added below with the same 36 inset.
        out.SuccessShare = Button(t, "ShareButton", "Success/Share", "UI/RoundButton");
        SlideIn(out.SuccessShare, {Slide(), 0}, 0.2f);
        {
            // The icon shows the platform's share symbol.
            GameObject* i = Node("Icon", out.SuccessShare->GetTransform());
            Stretch(i);
            ui::GetRect(i)->SetSizeDelta({-36, -36});
            auto* share = out.SuccessShare->GetGameObject()->AddComponent<Game::Menus::ShareButton>();
            share->_img.Reset(Img(i, "UI/Icons/Share"));
            // Both fields get the same sprite, so the icon looks alike on either platform.
            share->_androidSprite = share->_iosSprite = art.Get("UI/Icons/Share");
            view->_shareButton = out.SuccessShare->GetGameObject()->GetComponent<ui::Button>();
        }
        out.SuccessNext = Button(t, "NextLevelButton", "Success/Next", "UI/ButtonPositive", {}, true);
        SlideIn(out.SuccessNext, {0, -Slide()}, 0.2f);
        Pulse(out.SuccessNext);
        view->_nextLevelButton = out.SuccessNext->GetGameObject()->GetComponent<ui::Button>();
        view->_nextLevelButtonImage = out.SuccessNext->GetGameObject()->GetComponent<ui::Image>();
        // Added here so that the view can fade the button; the loop below finds this group again
        // and doesn't add a second one.
        view->_nextLevelButtonGroup = out.SuccessNext->GetGameObject()->AddComponent<ui::CanvasGroup>();
        // Has to run before the loop, which uses the `out.Gift` it sets.
        BuildGift(t, bar);
        // Gives the gift a CanvasGroup for each part listed. A part added to this screen later is
        // not among them until it is put in this list as well.
        for (GameObject* covered :
             {level, cap, barGo, out.SuccessMultipleFill->GetGameObject(), out.SuccessLevels->GetGameObject(),
              out.SuccessShare->GetGameObject(), out.SuccessNext->GetGameObject()})
            out.Gift->_covered.push_back(covered->GetOrAddComponent<ui::CanvasGroup>());
    }

    // The title and the button pop in place here, where the other screens mostly slide their parts
    // in from the edges.
    void BuildGameOver(BUI::UIMasterCanvas* m) {
        GameObject* c = CanvasObject<Game::UI::GameOverViewController>(m, "GameOver");
        Transform* t = c->GetTransform();
        GameObject* title = Node("Title", t, "GameOver/Title");
        PopIn(Element(title));
        Caption(title->GetTransform(), "GameOver/Title", "Title", engine::Color::White());
        out.GameOverHome = Button(t, "HomeButton", "GameOver/Home", "UI/ButtonPrimary", {}, true);
        PopIn(out.GameOverHome);
    }

    // A popup's frame: dimmed backdrop, panel with a header, a body text, an action and
    // a close button. Its behaviour comes with its own feature.
    GameObject* Popup(BUI::UIMasterCanvas* m, const std::string& name, const std::string& header,
                      const std::string& body, const std::string& action) {
        // No view type is given, so the object carries just its UICanvas. The popup's buttons
        // aren't stored in `out` either; they are told apart by their names beneath this object.
        GameObject* c = CanvasObject(m, name);
        Transform* t = c->GetTransform();
        // Created before the panel so that it lies behind it. It gets a UIElement but no animation
        // settings, unlike the panel, which pops in.
        Element(Dim(t, engine::Color(0, 0, 0, 0.6f))->GetGameObject());
        GameObject* panel = Node("Panel", t, "Popup/Panel");
        Img(panel, "UI/Panel", engine::Color::White(), true);
        PopIn(Element(panel));
        GameObject* head = Node("Header", panel->GetTransform(), "Popup/Header");
        Img(head, "UI/PanelHeader", engine::Color::White(), true);
        Caption(head->GetTransform(), "Popup/Header", "Title", engine::Color::White())->SetText(header);
        GameObject* bodyGo = Node("Body", panel->GetTransform(), "Popup/Body");
        ui::Text* text = Caption(bodyGo->GetTransform(), "Popup/Body", "Body", engine::Color::White());
        text->SetText(body);
        // Body texts are whole sentences, so they need to break into lines inside the panel.
        text->SetWrap(true);
        // An empty action means no action button at all; LevelSelect uses this and has just the
        // close button.
        if (!action.empty())
            Button(panel->GetTransform(), "ActionButton", "Popup/Action", "UI/ButtonPositive", {}, true)
                ->GetGameObject()
                ->GetComponentInChildren<ui::Text>(true)
                ->SetText(action);
        Button(panel->GetTransform(), "CloseButton", "Popup/Close", "UI/RoundButton", "UI/Icons/Close");
        return c;
    }
};

}  // namespace

// Needs a current Runtime, which is used without a check. A null `art` makes the Builder create
// its own UiArt for this call.
Screens BuildScreens(Transform* root, UiArt* art) {
    engine::Runtime* rt = engine::Runtime::Current();
    // Opens the construction phase that EndConstruction closes below. The building, the wiring and
    // the activation of the canvases all happen between the two, so a return added in between
    // would have to close it too.
    rt->BeginConstruction();
    Builder b(art);
    // Registered before the first clip is loaded, as the Load calls for sounds here and in the
    // Build steps depend on it.
    engine::AudioClip::RegisterResourceLoader();
    if (engine::Resources::Exists("Audio/Click.wav"))
        b.click = engine::Resources::Load<engine::AudioClip>("Audio/Click");

    GameObject* uiGo = b.Node("UIController", root);
    auto* controller = uiGo->AddComponent<Game::UI::UIController>();
    // The orders 0, 5, 10 and 20 stack the extra colours over the screens, the popups over both
    // and the privacy question over them all. The gaps leave room for a canvas in between.
    controller->_masterCanvas = b.Master("ScreensCanvas", 0);
    controller->_extraColorCanvas = b.Master("ExtraColorCanvas", 5);
    controller->_popupsCanvas = b.Master("PopupsCanvas", 10);
    controller->_gdprCanvas = b.Master("GDPRCanvas", 20);

    b.BuildHome(controller->_masterCanvas);
    b.BuildGameplay(controller->_masterCanvas);
    b.BuildSuccess(controller->_masterCanvas);
    b.BuildGameOver(controller->_masterCanvas);
    // Sits with the full screens and not on the popups canvas, though it uses the popup frame; the
    // popups below can therefore appear over it.
    b.Popup(controller->_masterCanvas, "LevelSelect", "LEVELS", "Pick any level you have reached.", "");
    b.Popup(controller->_popupsCanvas, "Settings", "SETTINGS", "Music, sounds and vibration.", "LEVELS");
    b.Popup(controller->_popupsCanvas, "RateApp", "ENJOYING IT?", "Tell us with a rating!", "RATE");
    b.Popup(controller->_popupsCanvas, "DailyReward", "DAILY GIFT", "A new colour is waiting for you.", "OPEN");
    b.Popup(controller->_gdprCanvas, "GDPR", "YOUR PRIVACY", "We use data to show ads and improve the game.", "ACCEPT");
    GameObject* extra = b.CanvasObject(controller->_extraColorCanvas, "ExtraColors");
    GameObject* strip = b.Node("Strip", extra->GetTransform(), "ExtraColors/Strip");
    b.Img(strip, "UI/Panel", engine::Color::White(), true);
    // A fixed offset instead of Slide(): the strip waits 500 units below its place.
    b.SlideIn(b.Element(strip), {0, -500});

    // The overlay above all UI: transparent, it only swallows touches while blocking.
    GameObject* blockGo = b.Node("BlockInput", nullptr);
    auto* blockCanvas = blockGo->AddComponent<ui::Canvas>();
    // Far above the highest master canvas, which has 20, so that no screen or popup gets touches
    // before it.
    blockCanvas->SetSortingOrder(1000);
    blockGo->AddComponent<ui::CanvasScaler>();
    GameObject* blockImage = b.Node("Overlay", blockGo->GetTransform());
    Builder::Stretch(blockImage);
    // Added directly and not through Img, which would switch its raycast target off and let
    // touches through.
    controller->_blockInputImage = blockImage->AddComponent<ui::Image>();
    controller->_blockInputImage->SetColor(engine::Color::Clear());

    // Only now are the controller's canvases and the views' fields all set, so what runs on
    // activation finds them filled. The blocking overlay isn't listed because it was never made
    // inactive.
    for (BUI::UIMasterCanvas* m :
         {controller->_masterCanvas, controller->_extraColorCanvas, controller->_popupsCanvas, controller->_gdprCanvas})
        m->GetGameObject()->SetActive(true);
    b.out.Controller = controller;
    rt->EndConstruction();
    return b.out;
}

}  // namespace Game::Scene
