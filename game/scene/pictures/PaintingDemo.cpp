/*
 * Puts together a painting scene from the setup pieces and a picture template, then lets the
 * caller step through its stages, switch to patterns and drop paint. Build creates the cameras,
 * canvas and easel first, then the painting pieces, then the picture, and starts the coverage
 * measurement last. The methods share state with the gameplay code through GameplayLinks, where
 * the current template colour, the extra colour flag and the pattern loader live. Build has to
 * come first, since SprayAt and AdvanceStage use the pooler and the paint engine it stores.
 */
#include "game/scene/pictures/PaintingDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace Game::Scene::Pictures {

using namespace engine;
using namespace engine::render;

PaintingDemo PaintingDemo::Build(const Settings& settings) {
    // Seeding comes before anything is built, so that random draws made during the build and later
    // by RandomPointInStage start from the given seed.
    Random::InitState(settings.Seed);
    PaintingDemo d;
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->GetTransform()->SetPosition({0, -0.6f, -10});
    d.MainCamera = camGo->AddComponent<Camera>();
    d.MainCamera->SetOrthographicSize(PictureTemplates::CAMERA_HALF_HEIGHT);
    d.MainCamera->backgroundColor = Color(0.99f, 0.91f, 0.78f, 1);
    d.MainCamera->cullingMask = PaintingSceneSetup::MAIN_VIEW_LAYERS;
    PaintingSceneSetup::AddMiniStencilCamera(*d.MainCamera);

    // The easel and the blank canvas under the picture.
    auto* sheet = GameObject::Create("BackgroundCanvas")->AddComponent<SpriteRenderer>();
    sheet->SetSprite(PictureTemplates::CanvasSheetSprite());
    sheet->SetSortingOrder(10);
    sheet->SetColor(Color(0.97f, 0.95f, 0.92f, 1));
    auto* easel = GameObject::Create("Easel")->AddComponent<SpriteRenderer>();
    {
        auto frame = Texture2D::Create(4, 4);
        frame->Fill({139, 92, 56, 255});
        frame->Apply();
        // Four pixels spread over the canvas width plus 0.8 make the sprite 0.4 units wider than
        // the canvas on each side. The texture is square, so the scale below stretches its height
        // to the canvas height plus 0.8.
        easel->SetSprite(Sprite::Create(frame, Vector2{0.5f, 0.5f}, 4 / (PictureTemplates::CANVAS_WIDTH + 0.8f)));
        easel->GetTransform()->SetLocalScale(
            {1, (PictureTemplates::CANVAS_HEIGHT + 0.8f) / (PictureTemplates::CANVAS_WIDTH + 0.8f), 1});
    }

    d.Painting = PaintingSceneSetup::Install(d.CanvasCenter, settings.PaintPoolSize);
    GameObject* root = Instantiate(PictureTemplates::ForPicture(settings.Picture), d.CanvasCenter,
                                   Quaternion(1, 0, 0, 0));
    d.Picture = root->GetComponent<Gameplay::Picture::PictureController>();
    auto& links = Gameplay::GameplayLinks::Get();
    links.CurrentLevelIndex = 1;
    // A picture that failed to load has no stages. It is then not started and the template colour
    // link is left alone, but the rest of the scene is still built.
    if (!d.Picture->Stages().empty()) {
        d.Picture->InitializePicture();
        links.CurrentTemplateColor = d.Picture->CurrentStageColor();
    }
    // Setup follows the picture's start, so that the measurement begins with the first stage
    // already chosen.
    d.Painting.PaintSystemEngine->Setup();
    return d;
}

bool PaintingDemo::AdvanceStage() {
    // This test precedes every change, so a refused call leaves the scene and the links as they
    // were.
    if (!Picture || !Picture->CanGoNextTemplate()) return false;
    auto& links = Gameplay::GameplayLinks::Get();
    // The flag belongs to the stage being left; without this the next stage would begin marked as
    // a pattern stage.
    links.SetStageUsesExtraColor(false);
    Picture->EnableFinishedTemplate();
    Picture->FadePictureVisual();
    Painting.ObjectPooler->DisablePool(Gameplay::Paint::ObjectPooler::PAINT_MASK_TAG);
    // The stencil is hidden before GoNextTemplate, while the reference still means the finished
    // stage's stencil.
    if (GameObject* stencil = Picture->CurrentPictureTemplate.Get()) stencil->SetActive(false);
    Picture->GoNextTemplate();
    // The measurement is set up again only after the picture has moved on, and the colour below is
    // read after that too, so both belong to the new stage.
    Painting.PaintSystemEngine->Setup();
    links.CurrentTemplateColor = Picture->CurrentStageColor();
    return true;
}

void PaintingDemo::UsePattern(int index) {
    auto& links = Gameplay::GameplayLinks::Get();
    // The loader is installed only when the links have none, so one set earlier by other code is
    // kept.
    if (!links.GetPattern) {
        links.GetPattern = [](ExtraColorType type, int i) -> std::shared_ptr<Sprite> {
            static const char* names[] = {"Black", "Gray",   "Brown", "Beige",  "Violet", "Green",
                                          "Blue",  "Yellow", "Pink",  "Orange", "Red",    "White"};
            // The enum's value indexes the folder names, so the two must keep the same order.
            // Values outside 0 to 11 give no sprite. Type 0 with pattern 3 resolves
            // "Game/ExtraColor/Black/Pattern_3.png".
            const int t = int(type);
            if (t < 0 || t >= 12) return nullptr;
            auto path = Resources::Resolve(std::string("Game/ExtraColor/") + names[t] + "/Pattern_" +
                                           std::to_string(i) + ".png");
            auto tex = path.empty() ? nullptr : Texture2D::LoadPNGFile(path.string());
            if (!tex) return nullptr;
            // Dividing the pixel width by the canvas width makes the pattern as wide as the
            // canvas, whatever the image's resolution.
            return Sprite::Create(tex, Vector2{0.5f, 0.5f}, float(tex->Width()) / PictureTemplates::CANVAS_WIDTH);
        };
    }
    if (Picture) Picture->TransformStageToExtra(index);
}

GameObject* PaintingDemo::SprayAt(Vector2 world) {
    return Painting.ObjectPooler->SpawnFromPool(Gameplay::Paint::ObjectPooler::PAINT_MASK_TAG, {world.x, world.y, 0},
                                                Quaternion(1, 0, 0, 0));
}

// Works by trial: draws points in the shape's bounding box and keeps the first that lands on a
// pixel of the shape. After 30 misses the last point drawn is returned, even if it lies outside
// the shape.
Vector2 PaintingDemo::RandomPointInStage() const {
    const Vector2 c{CanvasCenter.x, CanvasCenter.y};
    Rect area{c.x - PictureTemplates::CANVAS_WIDTH / 2, c.y - PictureTemplates::CANVAS_HEIGHT / 2,
              PictureTemplates::CANVAS_WIDTH, PictureTemplates::CANVAS_HEIGHT};
    const Sprite* shape = nullptr;
    if (Picture && Picture->HasStage()) shape = Picture->Stages()[size_t(Picture->CurrentStageIndex)].Sprite.get();
    if (shape) {
        Rect b = shape->LocalBounds();
        // Stage sprites have their pivot at the canvas centre, so adding that centre to the local
        // bounds gives the world box.
        area = {c.x + b.x, c.y + b.y, b.width, b.height};
    }
    Vector2 p = area.Center();
    for (int tries = 0; tries < 30; ++tries) {
        p = {Random::Range(area.x, area.XMax()), Random::Range(area.y, area.YMax())};
        if (!shape) break;
        const Rect b = shape->LocalBounds();
        // Turns the world point into a texture pixel. With a box starting at -2, 4 units wide, and
        // 200 pixels across, a point 1 unit right of the centre gives (1 + 2) / 4 * 200 = 150.
        const int tx = int((p.x - c.x - b.x) / b.width * shape->GetRect().width);
        const int ty = int((p.y - c.y - b.y) / b.height * shape->GetRect().height);
        // Alpha above 128 means the pixel is more than half covered, which leaves out the faint
        // rim of the shape.
        if (shape->GetTexture()->GetPixel32(tx, ty).a > 128) break;
    }
    return p;
}

}  // namespace Game::Scene::Pictures
