#pragma once
// The gift box beside the gift bar: grows into view when the bar is full, and when taken
// rocks, opens and lifts out the newly won pattern.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::Rewards {

class Gift : public engine::Behaviour {
public:
    // Scene data.
    engine::ui::RectTransform* _giftRectTransform = nullptr;
    engine::ui::RectTransform* _giftTop = nullptr;
    engine::ui::RectTransform* _giftBot = nullptr;
    engine::GameObject* _backgroundGroup = nullptr;
    engine::ui::CanvasGroup* _background = nullptr;
    engine::ui::CanvasGroup* _backgroundLight = nullptr;
    engine::ui::CanvasGroup* _specialColorText = nullptr;
    engine::ui::RectTransform* _sprayObject = nullptr;
    engine::ui::Image* _sprayPattern = nullptr;
    engine::AudioSource* _audioSource = nullptr;
    std::shared_ptr<engine::AudioClip> _shakeClip, _openClip, _sprayClip;
    engine::ui::RectTransform* _getItButton = nullptr;
    engine::ui::Image* _getItAdImage = nullptr;
    engine::ui::Text* _getItText = nullptr;
    engine::ui::RectTransform* _noThanksButton = nullptr;
    // The won pattern shown large with its colour's name; the scene finds both from the
    // spray-can image the state hands over.
    struct WonPattern {
        std::shared_ptr<engine::render::Sprite> Pattern;
        std::string Name;
    };
    std::function<WonPattern(const std::shared_ptr<engine::render::Sprite>&)> _findWonPattern;
    engine::ui::Image* _patternSwatch = nullptr;
    engine::ui::Text* _patternName = nullptr;
    // What the gift hides while it is up, so one heading shows at a time and its buttons
    // cover nothing (the screen's headings, bar and buttons).
    std::vector<engine::ui::CanvasGroup*> _covered;

    static constexpr const char* CAPTION = "NEW COLOR";
    // Length of the opening animation, from the press to onComplete.
    static constexpr float OPEN_ANIMATION_DURATION = 5.85f;

    void Prepare();
    void ShowGift(std::shared_ptr<engine::render::Sprite> sprayPattern);
    void OnGetItButton(std::function<void()> onComplete);
    void OnNoThanksButton();
    void SetBackgroundActive(bool value);

    void ShowGetItButton(bool firstShow);
    void ShowNoThanksButton(float delay);
    void ShowBackground();
    void HideBackground();
    void ShowGiftAnimation();
    void GiftOpenAnimation(const std::function<void()>& onComplete);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume);

protected:
    void OnEnable() override;

private:
    void CentreBox();
    void ShowWonPattern(const std::shared_ptr<engine::render::Sprite>& sprayPattern);
    void FadeCovered(float alpha, float duration);
    void HideButton(engine::ui::RectTransform* button);
};

}  // namespace Game::Rewards
