/*
 * Plays the gift's reveal and its two exits as tweens on scene objects. Prepare sets the hidden
 * starting state; ShowGift then fades the background in, grows the box and brings up the buttons
 * when the growth ends. From there OnGetItButton runs the long opening sequence, while
 * OnNoThanksButton shrinks the box away and fades the background out. The box sequences carry this
 * game object as their target, so they can be stopped with a single Kill, apart from the tweens
 * that belong to the buttons.
 */
#include "game/rewards/Gift.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Rewards {

using engine::Ease;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;
namespace Tweens = engine::Tweens;

namespace {
void SetActive(engine::Component* c, bool on) {
    if (c) c->GetGameObject()->SetActive(on);
}
void SetScale(engine::Component* c, const Vector3& s) {
    if (c) c->GetTransform()->SetLocalScale(s);
}
void SetAnchored(engine::ui::RectTransform* r, Vector2 p) {
    if (r) r->SetAnchoredPosition(p);
}
// Once the gift has gone, its swatch lets go of the won pattern: a square cut from the full
// pattern holds that image (a few MB) for as long as it is set.
void ClearSwatch(engine::ui::Image* swatch) {
    // Called from tween callbacks, which may run after the scene object is gone, hence IsAlive
    // rather than a plain null test.
    if (engine::IsAlive(swatch)) swatch->SetSprite(nullptr);
}
}  // namespace

// The box sits at the centre of the gift's full-screen layer, in front of the screen.
void Gift::CentreBox() {
    if (!_giftRectTransform) return;
    _giftRectTransform->SetAnchoredPosition({0, 0});
    // Scale 0 hides the box, so the growth in ShowGiftAnimation starts from nothing.
    _giftRectTransform->SetLocalScale({0, 0, 0});
    _giftRectTransform->GetTransform()->SetLocalEulerAngles({0, 0, 0});
}

void Gift::OnEnable() {
    CentreBox();
    SetActive(_getItButton, false);
    SetActive(_noThanksButton, false);
    if (_specialColorText)
        if (auto* text = _specialColorText->GetGameObject()->GetComponentInChildren<engine::ui::Text>(true))
            text->SetText(CAPTION);
}

void Gift::Prepare() {
    // ShowGift calls CentreBox, which replaces this 0.25 with 0 before the box grows.
    SetScale(_giftRectTransform, {0.25f, 0.25f, 0});
    SetAnchored(_giftRectTransform, {0, 0});
    // An earlier opening leaves the halves apart and at scale 0, so both go back to full size at
    // the origin. GiftOpenAnimation measures its movement from there.
    for (engine::ui::RectTransform* half : {_giftTop, _giftBot}) {
        SetScale(half, {1, 1, 0});
        SetAnchored(half, {0, 0});
    }
    // The can is hidden by its scale but stays active, so the opening has only to tween it.
    SetScale(_sprayObject, {0, 0, 0});
    SetAnchored(_sprayObject, {0, 0});
    SetActive(_sprayObject, true);
    // The buttons' pop-in tweens start from the current scale, so 0 here lets them grow from
    // nothing.
    SetScale(_getItButton, {0, 0, 0});
    SetScale(_noThanksButton, {0, 0, 0});
    for (engine::ui::CanvasGroup* g : {_background, _backgroundLight, _specialColorText})
        if (g) g->SetAlpha(0);
    FadeCovered(1.0f, 0.0f);
    if (_backgroundGroup) _backgroundGroup->SetActive(true);
}

// A duration of 0 or less sets the alpha at once, as Prepare needs; otherwise a fade runs. The old
// tween on each group is killed in both cases, or it would go on changing the alpha.
void Gift::FadeCovered(float alpha, float duration) {
    for (engine::ui::CanvasGroup* g : _covered) {
        if (!g) continue;
        Tween::Kill(g);
        if (duration <= 0)
            g->SetAlpha(alpha);
        else
            Tweens::Fade(g, alpha, duration);
    }
}

void Gift::ShowWonPattern(const std::shared_ptr<engine::render::Sprite>& sprayPattern) {
    // Without a can image or a finder, the swatch and the name keep what they last showed.
    if (!sprayPattern || !_findWonPattern) return;
    WonPattern won = _findWonPattern(sprayPattern);
    if (_patternSwatch && won.Pattern) _patternSwatch->SetSprite(won.Pattern);
    if (_patternName) _patternName->SetText(won.Name);
}

void Gift::ShowGift(std::shared_ptr<engine::render::Sprite> sprayPattern) {
    // The lookup has to come first, because the next line may move sprayPattern away and leave it
    // null.
    ShowWonPattern(sprayPattern);
    if (sprayPattern && _sprayPattern) _sprayPattern->SetSprite(std::move(sprayPattern));
    PlaySound(_shakeClip, 1.0f);
    CentreBox();
    ShowBackground();
    ShowGiftAnimation();
}

void Gift::ShowBackground() {
    if (_backgroundGroup) _backgroundGroup->SetActive(true);
    // A fade-out from HideBackground may still be running and would pull these alphas back to 0.
    // FadeCovered does the same for its own groups.
    for (engine::ui::CanvasGroup* g : {_specialColorText, _background, _backgroundLight})
        if (g) Tween::Kill(g);
    if (_specialColorText) Tweens::Fade(_specialColorText, 1.0f, 0.3f);
    FadeCovered(0.0f, 0.3f);
    if (_background) Tweens::Fade(_background, 1.0f, 0.5f);
    if (_backgroundLight) Tweens::Fade(_backgroundLight, 1.0f, 0.5f);
}

void Gift::HideBackground() {
    for (engine::ui::CanvasGroup* g : {_specialColorText, _background, _backgroundLight})
        if (g) Tween::Kill(g);
    if (_specialColorText) Tweens::Fade(_specialColorText, 0.0f, 0.3f);
    FadeCovered(1.0f, 0.3f);
    if (_background) Tweens::Fade(_background, 0.0f, 0.3f);
    // The callback captures these pointers instead of this, so it never touches the Gift itself
    // and can check that each object is still alive.
    engine::GameObject* group = _backgroundGroup;
    engine::ui::Image* swatch = _patternSwatch;
    auto off = [group, swatch] {
        if (engine::IsAlive(group)) group->SetActive(false);
        ClearSwatch(swatch);
    };
    // The light's fade takes 0.3 s like the others, so its end is the moment to switch the group
    // off. With no light there is no such tween and the switch-off happens at once.
    if (_backgroundLight)
        Tweens::Fade(_backgroundLight, 0.0f, 0.3f).OnComplete(off);
    else
        off();
}

void Gift::ShowGiftAnimation() {
    if (!_giftRectTransform) return;
    engine::Transform* box = _giftRectTransform->GetTransform();
    auto seq = Tweens::NewSequence();
    // The box overshoots to 0.9 in 0.5 s and settles at 0.8 in another 0.1 s. The buttons start at
    // the peak, while it settles.
    seq.Append(Tweens::Scale(box, 0.9f, 0.5f).SetEase(Ease::InOutQuad).OnComplete([this] {
        // With a count of 0 the player gets neither the advert icon nor a way to refuse. Later
        // gifts show the icon, and the refusal button follows 3 s after it.
        if (PrefsManager::Stats::Get_FreeGiftCount() == 0) {
            ShowGetItButton(true);
        } else {
            ShowGetItButton(false);
            ShowNoThanksButton(3.0f);
        }
    }));
    seq.Append(Tweens::Scale(box, 0.8f, 0.1f).SetEase(Ease::InOutQuad));
    // OnNoThanksButton kills by this target, which stops the growth before it shrinks the box.
    seq.SetTarget(GetGameObject());
}

void Gift::ShowGetItButton(bool firstShow) {
    // With the icon hidden the text sits in the centre; with it shown, the text moves 60 to the
    // left to make room for the icon at 150.
    if (_getItAdImage) _getItAdImage->GetGameObject()->SetActive(!firstShow);
    if (firstShow) {
        if (_getItText) _getItText->GetRectTransform()->SetAnchoredPosition({0, 0});
    } else {
        if (_getItAdImage) _getItAdImage->GetRectTransform()->SetAnchoredPosition({150, 0});
        if (_getItText) _getItText->GetRectTransform()->SetAnchoredPosition({-60, 0});
    }
    if (!_getItButton) return;
    _getItButton->GetGameObject()->SetActive(true);
    engine::Transform* b = _getItButton->GetTransform();
    auto seq = Tweens::NewSequence();
    seq.Append(Tweens::Scale(b, 1.2f, 0.4f).SetEase(Ease::InOutQuad));
    seq.Append(Tweens::Scale(b, 1.0f, 0.075f).SetEase(Ease::InOutQuad));
    // The target is the button's transform, so that the Kill in HideButton also ends this pop-in.
    seq.SetTarget(b);
}

void Gift::ShowNoThanksButton(float delay) {
    if (!_noThanksButton) return;
    _noThanksButton->GetGameObject()->SetActive(true);
    engine::Transform* b = _noThanksButton->GetTransform();
    Tween::Kill(b);
    // During the delay the button is already active but keeps its current scale, which is 0 after
    // Prepare.
    Tweens::Scale(b, 1.0f, 0.3f).SetEase(Ease::InOutQuad).SetDelay(delay);
}

void Gift::HideButton(engine::ui::RectTransform* button) {
    if (!button) return;
    engine::Transform* b = button->GetTransform();
    // This also stops a pop-in still waiting in its delay, such as the 3 s one of
    // ShowNoThanksButton; otherwise the button would grow back after being hidden.
    Tween::Kill(b);
    engine::GameObject* go = button->GetGameObject();
    // The object is switched off only after the shrink, or the shrink would not be seen.
    Tweens::Scale(b, 0.0f, 0.3f).SetEase(Ease::InOutQuad).OnComplete([go] {
        if (engine::IsAlive(go)) go->SetActive(false);
    });
}

void Gift::OnGetItButton(const std::function<void()>& onComplete) {
    GiftOpenAnimation(onComplete);
    HideButton(_getItButton);
    HideButton(_noThanksButton);
}

void Gift::OnNoThanksButton() {
    HideButton(_getItButton);
    HideButton(_noThanksButton);
    if (_giftRectTransform) {
        engine::Transform* box = _giftRectTransform->GetTransform();
        // Two kills are needed: one for tweens on the box's transform, one for the sequences
        // registered under the game object.
        Tween::Kill(box);
        Tween::Kill(GetGameObject());
        Tweens::Scale(box, 0.0f, 0.3f).SetEase(Ease::InOutQuad);
    }
    HideBackground();
}

void Gift::GiftOpenAnimation(const std::function<void()>& onComplete) {
    // With no box there is nothing to play, but the caller still gets its callback, so its flow
    // goes on.
    if (!_giftRectTransform) {
        if (onComplete) onComplete();
        return;
    }
    engine::Transform* box = _giftRectTransform->GetTransform();
    // One sequence holds the whole opening: Append starts a new step after the previous ones, and
    // Join runs a tween alongside the step last added.
    auto seq = Tweens::NewSequence();
    // 1. straighten the box [0 - 0.1]
    seq.Append(Tweens::LocalRotate(box, {0, 0, 0}, 0.1f).SetEase(Ease::InOutQuad).OnComplete([this] {
        PlaySound(_shakeClip, 1.0f);
    }));
    // 2. rock it [0.1 - 1.1]
    seq.Append(Tweens::PunchScale(box, {0.1f, 0.1f, 0.1f}, 1.0f, 4, 0.5f).SetEase(Ease::InOutQuad).OnComplete([this] {
        PlaySound(_openClip, 1.0f);
        PlaySound(_sprayClip, 1.0f);
        if (_specialColorText) Tweens::PunchScale(_specialColorText->GetTransform(), {0.5f, 0.5f, 0.5f}, 0.3f, 2, 1.0f);
    }));
    // 3. lid up, bottom down [1.1 - 1.4]
    if (_giftTop && _giftBot) {
        // Both halves aim at heights measured from the lid: from Prepare's y of 0, the lid ends at
        // 125 and the bottom at -150.
        float lidY = _giftTop->AnchoredPosition().y;
        seq.Append(Tweens::AnchorPosY(_giftTop, lidY + 125.0f, 0.3f).SetEase(Ease::InOutQuad));
        seq.Join(Tweens::AnchorPosY(_giftBot, lidY - 150.0f, 0.3f).SetEase(Ease::InOutQuad));
        // 4. halves vanish, the can rises and wobbles [1.4 - 2.35]
        seq.Append(Tweens::Scale(_giftTop->GetTransform(), 0.0f, 0.25f).SetEase(Ease::InOutQuad));
        seq.Join(Tweens::Scale(_giftBot->GetTransform(), 0.0f, 0.25f).SetEase(Ease::InOutQuad));
    }
    if (_sprayObject) {
        float canY = _sprayObject->AnchoredPosition().y;
        seq.Join(Tweens::AnchorPosY(_sprayObject, canY + 100.0f, 0.5f).SetEase(Ease::InOutQuad));
        seq.Join(Tweens::Scale(_sprayObject->GetTransform(), 1.2f, 0.5f).SetEase(Ease::InOutQuad));
        // The wobble ends last in this step: 0.2 s delay plus 0.75 s outlasts the 0.5 s rise, so
        // 1.4 + 0.95 = 2.35.
        seq.Join(Tweens::PunchRotation(_sprayObject->GetTransform(), {0, 0, 50}, 0.75f, 10, 1.0f)
                     .SetEase(Ease::InOutQuad)
                     .SetDelay(0.2f));
    }
    // 5. after 3 s everything fades away [5.35 - 5.85]
    engine::GameObject* group = _backgroundGroup;
    // Without a caption, an empty tween of the same length stands in, so the 3 s pause remains and
    // the fades below still have a step to join.
    Tween fadeCaption = _specialColorText ? Tweens::Fade(_specialColorText, 0.0f, 0.5f)
                                          : Tweens::Float(0.0f, 0.0f, 0.5f, [](float) {});
    // The end falls at 2.35 + 3.0 + 0.5 = 5.85 s, which is OPEN_ANIMATION_DURATION; a changed
    // length in this sequence must be carried over to that constant.
    seq.Append(fadeCaption.SetEase(Ease::InOutQuad).SetDelay(3.0f));
    if (_background) seq.Join(Tweens::Fade(_background, 0.0f, 0.5f).SetEase(Ease::InOutQuad));
    // Joined to the sequence instead of going through FadeCovered, which would bring the groups
    // back right away.
    for (engine::ui::CanvasGroup* g : _covered)
        if (g) seq.Join(Tweens::Fade(g, 1.0f, 0.5f).SetEase(Ease::InOutQuad));
    if (_backgroundLight)
        seq.Join(Tweens::Fade(_backgroundLight, 0.0f, 0.5f).SetEase(Ease::InOutQuad).OnComplete([group] {
            if (engine::IsAlive(group)) group->SetActive(false);
        }));
    engine::ui::Image* swatch = _patternSwatch;
    // onComplete is captured by copy, because the caller's reference need not outlive this call,
    // while the sequence runs on for seconds.
    auto done = [onComplete, swatch] {
        ClearSwatch(swatch);
        if (onComplete) onComplete();
    };
    // Either branch attaches done in one place, so the callback does not depend on there being a
    // can.
    if (_sprayObject)
        seq.Join(Tweens::Scale(_sprayObject->GetTransform(), 0.0f, 0.5f).SetEase(Ease::InOutQuad).OnComplete(done));
    else
        seq.AppendCallback(done);
    seq.SetTarget(GetGameObject());
}

// Switches the group without a fade; LevelProgressBar uses it around a fill.
void Gift::SetBackgroundActive(bool value) {
    if (_backgroundGroup) _backgroundGroup->SetActive(value);
}

void Gift::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    // A missing source or clip means silence, and the animation goes on.
    if (_audioSource && clip) _audioSource->PlayOneShot(clip, volume);
}

}  // namespace Game::Rewards
