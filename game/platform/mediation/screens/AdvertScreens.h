#pragma once
// The mediation stand-in's visible adverts, drawn on a screen overlay above every
// other canvas: the placeholder advert while one shows, the bottom banner while a banner
// unit shows, and the cross-promotion box where it was placed (with the plug-in's
// picture once fetched).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/platform/mediation/MediationSdk.h"

namespace platform::mediation {

class AdvertScreens : public engine::Behaviour {
public:
    static constexpr int SORTING_ORDER = 5000;
    // The cross-promotion box sits on the screens, under every popup (they start at 5).
    static constexpr int CROSS_PROMO_SORTING_ORDER = 3;
    static constexpr float BANNER_HEIGHT_PERCENT = 7.0f;

    // The game's art by resource path (no extension); null when it is missing.
    using ArtLoader = std::function<std::shared_ptr<engine::render::Texture2D>(const std::string& path)>;
    // Builds the overlay into the current scene. Its art comes through `art` when given
    // (the scene's, so that art the game already holds is not decoded again), else each
    // file is loaded here.
    static AdvertScreens* Create(const ArtLoader& art = {});

    bool AdvertShown() const { return _advert && _advert->ActiveSelf(); }
    bool CloseButtonShown() const { return _close && _close->ActiveSelf(); }
    bool BannerShown() const { return _banner && _banner->ActiveSelf(); }
    bool CrossPromoShown() const { return _crossPromo && _crossPromo->ActiveSelf(); }
    engine::GameObject* CloseButton() const { return _close; }
    engine::GameObject* CrossPromoBox() const { return _crossPromo; }
    engine::GameObject* Banner() const { return _banner; }
    const std::string& CountdownText() const;
    // The advert on screen (meaningful while AdvertShown()) and the seconds until it
    // has run its course: an interstitial may be closed, a rewarded one has paid.
    const AdvertInfo& ShowingAdvert() const { return _info; }
    double SecondsLeft() const;
    void HandleCloseButton();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build(const ArtLoader& art);
    void OnShown(const AdvertInfo& info);
    void OnClosed(const AdvertInfo& info);

    engine::GameObject* _advert = nullptr;
    engine::GameObject* _close = nullptr;
    engine::GameObject* _banner = nullptr;
    engine::GameObject* _crossPromo = nullptr;
    engine::ui::Text* _title = nullptr;
    engine::ui::Text* _countdown = nullptr;
    engine::ui::Text* _promoCaption = nullptr;
    engine::GameObject* _promoInner = nullptr;
    engine::ui::Image* _promoCreative = nullptr;
    int _creativeSerial = 0;
    AdvertInfo _info;
    double _shownAt = 0;
    int _shownToken = 0, _closedToken = 0;
    MediationSdk* _sdk = nullptr;
};

}  // namespace platform::mediation
