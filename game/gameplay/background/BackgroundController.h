#pragma once
// Slides a fresh easel in for every level and sends the previous one away (destroyed
// with the picture it carries), and scrolls the background along.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "game/gameplay/background/Background.h"
#include "game/gameplay/background/Easel.h"

namespace Game::Gameplay::Background {

class BackgroundController : public engine::Behaviour {
public:
    static constexpr float SLIDE_DURATION = 1.0f;
    static constexpr float EXIT_X = -16.0f;

    engine::Ref<Background> _background;
    engine::ObjectTemplate _easel;
    engine::Vector2 _easelSpawnPosition{16.0f, -1.5f};

    void PrepareEasel(std::function<void()> onComplete);
    void CreateNewEasel(std::function<void()> onComplete);
    void DestroyPreviousEasel();

    // Where a new easel's picture point comes to rest: the template's picture point as
    // stored (the template is built at its resting place, x = 0).
    engine::Vector3 PictureSpawnPosition() const;

    engine::Transform* CurrentEasel() const;
    Easel* GetEasel() const { return _currentEasel.Get(); }
    Background* GetBackground() const { return _background.Get(); }
    Easel* PreviousEasel() const { return _previousEasel.Get(); }

private:
    engine::Ref<Easel> _currentEasel;
    engine::Ref<Easel> _previousEasel;
    mutable bool _pictureSpawnKnown = false;
    mutable engine::Vector3 _pictureSpawnPosition{0, 0, 0};
};

}  // namespace Game::Gameplay::Background
