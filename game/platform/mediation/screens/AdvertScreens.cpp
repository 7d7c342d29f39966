#include "game/platform/mediation/screens/AdvertScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace platform::mediation {

namespace ui = engine::ui;
using engine::GameObject;

namespace {
const engine::Color BACKDROP{0.11f, 0.13f, 0.16f, 1};
const engine::Color CARD{0.2f, 0.24f, 0.29f, 1};
const engine::Color ACCENT{1.0f, 0.79f, 0.24f, 1};
const engine::Color INK{1, 1, 1, 1};
const engine::Color PAPER{1.0f, 0.99f, 0.97f, 1};
const engine::Color PROMO_INK{0.29f, 0.23f, 0.21f, 1};

GameObject* Node(const std::string& name, engine::Transform* parent) { return ui::CreateUIObject(name, parent); }
// Touches pass through by default, so decoration never blocks what lies under it. The backdrop and
// the close button turn raycasts back on for themselves.
ui::Image* Fill(GameObject* go, engine::Color c) {
    auto* img = go->AddComponent<ui::Image>();
    img->SetColor(c);
    img->SetRaycastTarget(false);
    return img;
}
// The text gets a child node stretched over its parent, so the parent's rectangle sets the room it
// has. Best fit may shrink it to a third of the size: 96 can go down to 32.
ui::Text* Caption(GameObject* parent, const std::string& text, int size, engine::Color c) {
    GameObject* go = Node("Text", parent->GetTransform());
    ui::GetRect(go)->Stretch();
    auto* t = go->AddComponent<ui::Text>();
    t->SetFont("League Spartan Bold");
    t->SetFontSize(size);
    t->SetBestFit(true, size / 3, size);
    t->SetAlignment(ui::TextAnchor::MiddleCenter);
    t->SetColor(c);
    t->SetText(text);
    t->SetRaycastTarget(false);
    return t;
}
// A picture of the game's baked UI art (none when the art is missing: the image stays plain).
ui::Image* Art(GameObject* go, const AdvertScreens::ArtLoader& art, const std::string& path,
               engine::Vector4 border = {}) {
    // White leaves the picture's own colours unchanged when a sprite is set.
    auto* img = Fill(go, engine::Color::White());
    std::shared_ptr<engine::render::Texture2D> texture;
    // A loader receives the path without its extension; only the direct load from the resource
    // folder adds ".png".
    if (art)
        texture = art(path);
    else
        texture = engine::render::Texture2D::LoadPNGFile((engine::Resources::Root() / (path + ".png")).string());
    if (texture) img->SetSprite(engine::render::Sprite::Create(texture));
    // An all-zero border means a plain picture. Any other border switches to slicing, so the
    // corners keep their shape when the panel is resized.
    if (border != engine::Vector4(0)) {
        img->SetType(ui::ImageType::Sliced);
        img->SetSliceBorder(border);
    }
    return img;
}
// Both anchors sit on the same point, which makes the size delta the node's actual size instead of
// an offset from its parent's.
void Place(GameObject* go, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size) {
    auto* r = ui::GetRect(go);
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
}
}  // namespace

AdvertScreens* AdvertScreens::Create(const ArtLoader& art) {
    GameObject* go = Node("AdvertScreens", nullptr);
    auto* canvas = go->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    auto* scaler = go->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
    auto* screens = go->AddComponent<AdvertScreens>();
    // Building here and not in Start means the nodes behind the accessors exist as soon as Create
    // returns.
    screens->Build(art);
    return screens;
}

void AdvertScreens::Build(const ArtLoader& art) {
    engine::Transform* t = GetTransform();
    // Cross-promotion box: anchored to its screen percentages, so it follows any size. On
    // a canvas of its own under the popups. Until the plug-in's picture arrives it is a
    // card of the game's own art.
    GameObject* promoCanvas = Node("CrossPromoCanvas", nullptr);
    // This canvas has no parent, so it sorts by its own order, 3, and not with the adverts' canvas
    // at 5000.
    promoCanvas->AddComponent<ui::Canvas>()->SetSortingOrder(CROSS_PROMO_SORTING_ORDER);
    auto* promoScaler = promoCanvas->AddComponent<ui::CanvasScaler>();
    promoScaler->referenceResolution = {1080, 1920};
    promoScaler->screenMatchMode = ui::ScreenMatchMode::Expand;
    _crossPromo = Node("CrossPromo", promoCanvas->GetTransform());
    auto* frame = Art(_crossPromo, art, "UI/Panel", {64, 64, 64, 64});
    // The paper tint is only for the plain box without art; over a loaded sprite it would colour
    // the picture.
    if (!frame->GetSprite()) frame->SetColor(PAPER);
    GameObject* promoInner = Node("Inner", _crossPromo->GetTransform());
    ui::GetRect(promoInner)->Stretch();
    // On a stretched rectangle a negative size delta is an inset shared by both sides, so -40
    // leaves a margin of 20 on each edge.
    ui::GetRect(promoInner)->SetSizeDelta({-40, -40});
    GameObject* can = Node("Can", promoInner->GetTransform());
    Place(can, {0.5f, 0.5f}, {0, -30}, {150, 225});
    Art(can, art, "Game/Art/SprayCan")->SetPreserveAspect(true);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* star = Node("Star", promoInner->GetTransform());
        // The stars sit at different heights: side -1 gives (-105, 10) and side 1 gives (105, 70).
        Place(star, {0.5f, 0.5f}, {side * 105, 40 + side * 30}, {70, 70});
        Art(star, art, "Game/Art/Star");
    }
    GameObject* promoTitle = Node("Caption", promoInner->GetTransform());
    Place(promoTitle, {0.5f, 1.0f}, {0, -70}, {320, 120});
    _promoCaption = Caption(promoTitle, "MORE\nGAMES", 56, PROMO_INK);
    _promoCaption->SetWrap(true);
    // The plug-in's picture, once fetched, replaces the card's inside.
    GameObject* creative = Node("Creative", _crossPromo->GetTransform());
    ui::GetRect(creative)->Stretch();
    ui::GetRect(creative)->SetSizeDelta({-24, -24});
    _promoCreative = Fill(creative, engine::Color::White());
    _promoCreative->SetPreserveAspect(true);
    // Stays hidden until Update has decoded a picture, since without a sprite it would be a blank
    // white area over the card.
    creative->SetActive(false);
    _promoInner = promoInner;
    _crossPromo->SetActive(false);

    _banner = Node("Banner", t);
    auto* br = ui::GetRect(_banner);
    // The banner spans the full width and the bottom 7 percent of the canvas, from 0 to 0.07. On a
    // canvas 1920 units high that is 134.4 units.
    br->SetAnchors({0, 0}, {1, BANNER_HEIGHT_PERCENT / 100.0f});
    br->SetSizeDelta({0, 0});
    br->SetAnchoredPosition({0, 0});
    Fill(_banner, CARD);
    Caption(_banner, "TEST BANNER", 50, ACCENT);
    _banner->SetActive(false);

    _advert = Node("Advert", t);
    ui::GetRect(_advert)->Stretch();
    Fill(_advert, BACKDROP)->SetRaycastTarget(true);  // nothing below takes touches
    GameObject* card = Node("Card", _advert->GetTransform());
    Place(card, {0.5f, 0.5f}, {0, 80}, {880, 880});
    Fill(card, CARD);
    GameObject* title = Node("Title", card->GetTransform());
    Place(title, {0.5f, 0.5f}, {0, 200}, {800, 200});
    _title = Caption(title, "TEST ADVERT", 96, ACCENT);
    GameObject* count = Node("Countdown", card->GetTransform());
    Place(count, {0.5f, 0.5f}, {0, -120}, {800, 160});
    _countdown = Caption(count, "", 70, INK);
    _close = Node("CloseButton", _advert->GetTransform());
    Place(_close, {1, 1}, {-110, -130}, {150, 150});
    // Fill switches raycasts off, so without this the button would get no touches.
    Fill(_close, ACCENT)->SetRaycastTarget(true);
    Caption(_close, "X", 90, BACKDROP);
    _close->AddComponent<ui::Button>()->onClick.Add([this] { HandleCloseButton(); });
    _advert->SetActive(false);
}

// The tokens are kept because OnDestroy needs them to remove these handlers, which capture this
// object. Until _sdk is set here, Update does nothing.
void AdvertScreens::Start() {
    _sdk = &MediationSdk::Get();
    _shownToken = _sdk->OnAdvertShown.Add([this](const AdvertInfo& info) { OnShown(info); });
    _closedToken = _sdk->OnAdvertClosed.Add([this](const AdvertInfo& info) { OnClosed(info); });
}

void AdvertScreens::OnDestroy() {
    // The SDK belongs to the runtime and may already be gone or replaced, so the stored pointer is
    // compared with the current service before it is used.
    if (_sdk && engine::Runtime::Current() && engine::Runtime::Current()->FindService<MediationSdk>() == _sdk) {
        _sdk->OnAdvertShown.Remove(_shownToken);
        _sdk->OnAdvertClosed.Remove(_closedToken);
    }
}

const std::string& AdvertScreens::CountdownText() const { return _countdown->GetText(); }

// Never negative: with a duration of 2, it gives 1.5 after half a second and 0 from two seconds
// on.
double AdvertScreens::SecondsLeft() const {
    return std::max(0.0, _info.Duration - (engine::Time::UnscaledTimePrecise() - _shownAt));
}

void AdvertScreens::OnShown(const AdvertInfo& info) {
    // Copied because Update and SecondsLeft go on reading it after the event call has returned.
    _info = info;
    _shownAt = engine::Time::UnscaledTimePrecise();
    _title->SetText(info.Kind == AdKind::Rewarded ? "REWARDED TEST ADVERT" : "TEST ADVERT");
    _advert->SetActive(true);
    // A rewarded advert may be left at any time (and then pays nothing); an
    // interstitial offers its close button once its countdown has run.
    _close->SetActive(info.Kind == AdKind::Rewarded);
    // Fills in the countdown at once, so the previous advert's last text is not seen. With a
    // duration of 0 it also brings up an interstitial's close button immediately.
    Update();
}

void AdvertScreens::OnClosed(const AdvertInfo&) { _advert->SetActive(false); }

// The SDK is told first and decides how the advert counts. The overlay is then hidden here in any
// case, without waiting for OnClosed, which may safely hide it again.
void AdvertScreens::HandleCloseButton() {
    if (_sdk && _sdk->IsAdvertShowing()) _sdk->CloseShowingAdvert();
    _advert->SetActive(false);
}

void AdvertScreens::Update() {
    if (!_sdk) return;
    if (_advert->ActiveSelf()) {
        const double left = _info.Duration - (engine::Time::UnscaledTimePrecise() - _shownAt);
        // Rounding up keeps the display in step with the left > 0 test: 1.2 seconds reads as 2,
        // and "0 s" is never shown.
        const int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
        if (_info.Kind == AdKind::Rewarded)
            _countdown->SetText(left > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned!");
        else
            _countdown->SetText(left > 0 ? "Close in " + std::to_string(seconds) + " s" : "Thanks for watching");
        // Only ever switches the button on; OnShown resets it for the next advert.
        if (left <= 0) _close->SetActive(true);
    }
    _banner->SetActive(_sdk->IsAnyBannerShowing());
    const bool promo = _sdk->IsCrossPromoShowing();
    if (promo) {
        // The placement counts percent from the top left, while anchors count fractions from the
        // bottom left, so the vertical axis is flipped. X 10, Y 20, width 30 and height 25 give
        // anchors from (0.1, 0.55) to (0.4, 0.8).
        const auto& p = _sdk->CrossPromoPlacement();
        auto* r = ui::GetRect(_crossPromo);
        r->SetAnchors({p.X / 100.0f, 1.0f - (p.Y + p.Height) / 100.0f},
                      {(p.X + p.Width) / 100.0f, 1.0f - p.Y / 100.0f});
        // With no size delta or offset the box fills its anchors exactly and follows any change of
        // screen size.
        r->SetSizeDelta({0, 0});
        r->SetAnchoredPosition({0, 0});
        r->GetTransform()->SetLocalEulerAngles({0, 0, p.Rotation});
    }
    if (_sdk->CrossPromoCreativeSerial() != _creativeSerial) {
        // Noted before decoding, so each new serial is tried once. A picture that fails logs one
        // warning instead of one every frame, and whatever the box showed before stays.
        _creativeSerial = _sdk->CrossPromoCreativeSerial();
        const auto& bytes = _sdk->CrossPromoCreative();
        auto texture = engine::render::Texture2D::Create(1, 1);
        std::string error;
        if (texture->LoadImage({bytes.data(), bytes.size()}, &error)) {
            _promoCreative->SetSprite(engine::render::Sprite::Create(texture));
            _promoCreative->GetGameObject()->SetActive(true);
            _promoInner->SetActive(false);
        } else {
            engine::Log::Warning("mediation: the cross-promotion picture does not decode: " + error);
        }
    }
    // Switched on after the placement above, so the box does not appear at its old position first.
    _crossPromo->SetActive(promo);
}

}  // namespace platform::mediation
