/*
 * Connects the painting pieces to the running game by handing out callbacks instead of direct
 * dependencies. Wire installs a PaintingSceneSetup, puts its paint engine and object pooler into
 * the GameEngine, replaces the canvas lookup when there is a canvas, and ends by calling
 * WireLinks. The callbacks look up their game data, managers or canvas at the moment they are
 * called, so they follow whatever the running game holds then.
 */
#include "game/scene/pictures/wiring/PaintingWiring.h"

#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/core/LevelSpawner.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/tutorial/TutorialController.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace Game::Scene::Pictures {

using Core::GameEngine;

// The lambdas capture nothing and ask GameEngine again on each call, so the links can be set
// before the managers exist. Without a target a getter gives a neutral answer (false, white, 0 or
// no sprite) and a setter does nothing.
void PaintingWiring::WireLinks() {
    auto& l = Gameplay::GameplayLinks::Get();
    l.GetStageUseExtraColor = [] {
        auto* d = GameEngine::GameData();
        return d && d->StageUseExtraColor;
    };
    l.SetStageUseExtraColor = [](bool v) {
        if (auto* d = GameEngine::GameData()) d->StageUseExtraColor = v;
    };
    l.GetCurrentTemplateColor = [] {
        auto* d = GameEngine::GameData();
        return d ? d->CurrentTemplateColor : engine::Color::White();
    };
    l.GetCurrentLevelIndex = [] {
        auto* d = GameEngine::GameData();
        // A 0 can also mean that no level is loaded, not just the level with index 0.
        return d && d->CurrentLevel ? int(d->CurrentLevel->Index()) : 0;
    };
    l.GetLastStage = [] {
        auto* d = GameEngine::GameData();
        return d && d->LastStage;
    };
    l.IsHomeScreen = [] { return GameEngine::HasInstance() && GameEngine::Instance()->IsHomeScreen(); };
    l.SetFirstLevelTutorialActive = [](bool value, bool lastStage) {
        if (auto* t = GameEngine::TutorialController()) t->SetFirstLevelTutorialActive(value, lastStage);
    };
    l.SetAllowInput = [](bool allow) {
        if (auto* p = GameEngine::PlayerController()) p->AllowInput = allow;
    };
    l.UnlockAvailableButtons = [] {
        if (auto* p = GameEngine::ExtraColorPopup()) p->UnlockAvailableButtons();
    };
    l.ShowFingerOnButton = [] {
        if (auto* p = GameEngine::ExtraColorPopup()) p->ShowFingerOnButton();
    };
    l.GetPattern = [](ExtraColorType type, int index) -> std::shared_ptr<engine::render::Sprite> {
        auto* m = GameEngine::ExtraColorManager();
        return m ? m->GetPattern(type, index) : nullptr;
    };
    l.FadeMusic = [](float endValue) {
        if (auto* a = GameEngine::AudioSystem()) a->FadeMusic(endValue);
    };
}

PaintingSceneSetup PaintingWiring::Wire(GameEngine& engine, engine::Vector3 canvasCenter,
                                        Gameplay::Background::BackgroundCanvas* canvas, Core::LevelSpawner* spawner,
                                        const engine::ObjectTemplate& smokeTemplate) {
    PaintingSceneSetup setup = PaintingSceneSetup::Install(canvasCenter, 300, smokeTemplate);
    engine._paintSystemEngine.Reset(setup.PaintSystemEngine);
    engine._objectPooler.Reset(setup.ObjectPooler);
    if (canvas) {
        engine::Ref<Gameplay::Background::BackgroundCanvas> ref(canvas);
        // Copied once here and captured by value, so a later change to DefaultCanvas does not
        // reach this provider.
        auto fallback = setup.PaintSystemEngine->DefaultCanvas;
        setup.PaintSystemEngine->CanvasProvider = [ref, fallback] {
            auto* c = ref.Get();
            // The canvas is asked for on each call; once the reference gives nothing, painting
            // goes on with the default area.
            if (!c) return fallback;
            Gameplay::Paint::CanvasArea a;
            a.CanvasMinPosition = c->CanvasMinPosition();
            a.CanvasMaxPosition = c->CanvasMaxPosition();
            a.CanvasCenterPosition = c->CanvasCenterPosition();
            // Each pixel size falls back separately: a width of 0 beside a height of 512 gives the
            // default width and 512.
            a.PixelWidth = float(c->ObjectWidth_Pixel > 0 ? c->ObjectWidth_Pixel : fallback.PixelWidth);
            a.PixelHeight = float(c->ObjectHeight_Pixel > 0 ? c->ObjectHeight_Pixel : fallback.PixelHeight);
            return a;
        };
    }
    if (spawner) {
        spawner->PictureTemplate = [](const Core::Level& level) { return PictureTemplates::ForPicture(level.Picture); };
    }
    // Outside the checks above, so the links are set even with no canvas and no spawner.
    WireLinks();
    return setup;
}

}  // namespace Game::Scene::Pictures
