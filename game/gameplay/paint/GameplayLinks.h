#pragma once
// What the painting pieces (picture, paint blobs, coverage) read from and call on the
// rest of the game: the run's game data, the home-screen check, the tutorial hand, the
// player's input switch, the extra-colour strip, patterns and music. The scene wires
// these to GameEngine's managers; an unset entry is a piece not in the scene, and the
// fallback state below stands in for the game data so that pictures work on their own.
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Gameplay::Paint {
class PaintSystemEngine;
class ObjectPooler;
}  // namespace Game::Gameplay::Paint

namespace Game::Gameplay {

class GameplayLinks : public engine::RuntimeService {
public:
    explicit GameplayLinks(engine::Runtime&) {}
    // The current runtime's links.
    static GameplayLinks& Get();

    // --- game data ---
    std::function<bool()> GetStageUseExtraColor;
    std::function<void(bool)> SetStageUseExtraColor;
    std::function<engine::Color()> GetCurrentTemplateColor;
    std::function<int()> GetCurrentLevelIndex;
    std::function<bool()> GetLastStage;

    // --- other managers ---
    // The coverage measurement and the pools; found in the scene when not set.
    engine::Ref<Paint::PaintSystemEngine> PaintSystemEngine;
    engine::Ref<Paint::ObjectPooler> ObjectPooler;
    Paint::PaintSystemEngine* FindPaintSystemEngine();
    Paint::ObjectPooler* FindObjectPooler();
    std::function<bool()> IsHomeScreen;
    std::function<void(bool value, bool lastStage)> SetFirstLevelTutorialActive;
    std::function<void(bool allow)> SetAllowInput;
    std::function<void()> UnlockAvailableButtons;
    std::function<void()> ShowFingerOnButton;
    std::function<std::shared_ptr<engine::render::Sprite>(ExtraColorType type, int index)> GetPattern;
    std::function<void(float endValue)> FadeMusic;

    // Fallback game data used while the entries above are unset.
    bool StageUseExtraColor = false;
    engine::Color CurrentTemplateColor{1, 1, 1, 1};
    int CurrentLevelIndex = 0;
    bool LastStage = false;

    // Reads and writes through the entries, or the fallback state.
    bool StageUsesExtraColor() const { return GetStageUseExtraColor ? GetStageUseExtraColor() : StageUseExtraColor; }
    void SetStageUsesExtraColor(bool v) {
        if (SetStageUseExtraColor)
            SetStageUseExtraColor(v);
        else
            StageUseExtraColor = v;
    }
    engine::Color TemplateColor() const {
        return GetCurrentTemplateColor ? GetCurrentTemplateColor() : CurrentTemplateColor;
    }
    int LevelIndex() const { return GetCurrentLevelIndex ? GetCurrentLevelIndex() : CurrentLevelIndex; }
    bool IsLastStage() const { return GetLastStage ? GetLastStage() : LastStage; }
    bool HomeScreenShowing() const { return IsHomeScreen && IsHomeScreen(); }
};

}  // namespace Game::Gameplay
