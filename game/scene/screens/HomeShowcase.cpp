/*
 * Chooses the home screen's artwork and keeps it in place. Refresh, run from OnEnable, tries the
 * photographs of recently finished levels from newest to oldest, then falls back to the next
 * level's picture drawn by PaintedPicture. While Home is shown, LateUpdate eases the artwork
 * between the centre and its place beside the cross-promotion box. The drawn picture is cached
 * under its id, while a photograph is looked up anew on each Refresh.
 */
#include "game/scene/screens/HomeShowcase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/vector/VectorCanvas.h"
#include "engine/render/vector/VectorPath.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/mediation/screens/AdvertScreens.h"
#include "game/scene/VectorArt.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace Game::Scene {

namespace vector = engine::vector;
using engine::render::Sprite;
using engine::render::Texture2D;

std::shared_ptr<Sprite> HomeShowcase::PaintedPicture(const std::string& pictureId, int width) {
    Pictures::PictureData data;
    std::string error;
    // Also guards the division below; a null result makes Refresh hide the picture.
    if (!Pictures::PictureTemplates::LoadPictureData(pictureId, data, error) || data.CanvasWidth <= 0) return nullptr;
    const double scale = width / data.CanvasWidth;
    // The height follows the picture's proportions, rounded to the nearest pixel and at least 1: a
    // 200 by 250 canvas at width 400 gives scale 2 and height 500.
    const int height = std::max(1, int(data.CanvasHeight * scale + 0.5));
    vector::VectorCanvas canvas(width, height);
    canvas.Clear(vector::Rgba8{255, 253, 248, 255});
    canvas.SetTransform(vector::Affine::Scale(scale, scale));
    // Stages are filled in list order, so a later one covers an earlier one where they overlap.
    // The colour's own alpha is replaced by 255.
    for (const auto& stage : data.Stages) {
        auto c = engine::render::Color32::From(stage.Color);
        for (const auto& [d, evenOdd] : stage.Paths) {
            vector::VectorPath path;
            // A path that can't be parsed is left out and the rest of the picture is still drawn.
            if (!vector::ParsePathData(d, path, error)) continue;
            canvas.Fill(path, vector::Paint(vector::Rgba8{c.r, c.g, c.b, 255}),
                        evenOdd ? vector::FillRule::EvenOdd : vector::FillRule::NonZero);
        }
    }
    auto tex = TextureFromPixels(canvas.Pixels());
    return Sprite::Create(tex);
}

void HomeShowcase::OnEnable() {
    _promoSeen = false;
    _ads.Reset(engine::FindObjectOfType<platform::mediation::AdvertScreens>(true));
    Refresh();
}

// The picture is chosen again each time Home comes in: held while Home is hidden, an old
// photograph stayed alive beside the next one the camera takes.
void HomeShowcase::OnDisable() {
    // The cached _painted stays, so coming back to the same next level needs no new drawing.
    if (_picture) _picture->SetSprite(nullptr);
}

void HomeShowcase::LateUpdate() {
    // Latched until the next OnEnable: the artwork doesn't slide back when the box goes away
    // during the visit.
    _promoSeen = _promoSeen || (_ads && _ads->CrossPromoShown());
    auto* rect = GetGameObject()->GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    engine::Vector2 p = rect->AnchoredPosition();
    const float target = _promoSeen ? _besidePromoX : 0.0f;
    if (p.x == target) return;
    // Share of the remaining distance covered this frame: 0.02 s gives 0.2. The cap at 1 keeps a
    // long frame from overshooting the target.
    const float step = std::min(1.0f, engine::Time::DeltaTime() * 10.0f);
    // Within one unit it snaps to the exact target; easing alone would keep closing in, and the
    // equality test above would rarely end the work.
    p.x = std::fabs(target - p.x) < 1.0f ? target : p.x + (target - p.x) * step;
    rect->SetAnchoredPosition(p);
}

void HomeShowcase::Refresh() {
    auto* states = Core::GameStatesManager::Instance();
    auto* home = states ? states->GetGameState<Core::HomeState>() : nullptr;
    auto* levels = Core::GameEngine::HasInstance() ? Core::GameEngine::LevelsManager() : nullptr;
    if (!home || !levels) return;
    const int next = home->GetNextLevelIndex();
    // Level indices start at 0 and the badge at 1, so index 4 reads "LEVEL 5".
    if (_levelText) _levelText->SetText("LEVEL " + std::to_string(next + 1));
    if (!_picture) return;

    std::shared_ptr<Sprite> art;
    if (::PrefsManager::Level::Get_FinishedFirstLevel()) {
        const int last = ::PrefsManager::Level::Get_LastFinishedLevelIndex();
        // The photograph last written is still held by the camera that took it: decoding
        // its file again kept a second copy of the same pixels for as long as Home shows it
        // (the whole next level too, Home's picture waiting hidden).
        auto* camera = engine::FindObjectOfType<Gameplay::Snapshot::SnapShotCamera>(true);
        // With last = 20 this tries 20 down to 9, twelve levels; with last = 3 it stops at 0.
        for (int i = last; i >= 0 && i > last - PHOTO_LOOKBACK && !art; --i) {
            if (camera && camera->LastSnapSprite && camera->LastSnapSpriteIndex == i) {
                art = Sprite::Create(camera->LastSnapSprite->GetTexture());
                break;
            }
            const std::string file = Core::LevelsManager::SnapshotFilePath(i);
            std::error_code ec;
            // The error_code overload doesn't throw, so an unreadable path counts as a missing
            // photograph and the search moves to an older level.
            if (!std::filesystem::exists(file, ec)) continue;
            if (auto tex = Texture2D::LoadPNGFile(file)) art = Sprite::Create(tex);
        }
    }
    if (!art) {
        auto level = levels->GetLevelByIndex<Core::Level>(next);
        const std::string id = level ? level->Picture : std::string();
        // Draws again when the picture id changed or when the last attempt left nothing.
        if (id != _paintedId || !_painted) {
            _paintedId = id;
            _painted = id.empty() ? nullptr : PaintedPicture(id, 400);
        }
        art = _painted;
    }
    _picture->SetSprite(art);
    _picture->GetGameObject()->SetActive(art != nullptr);
}

}  // namespace Game::Scene
