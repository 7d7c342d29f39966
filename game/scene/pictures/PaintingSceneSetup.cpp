/*
 * Creates the cameras, measurement, pools and paint layer that painting needs and wires them to
 * each other. Install builds them in dependency order: the measuring camera comes first because
 * both the paint engine and the paint layer are given it. The engine and the pooler are then
 * published in GameplayLinks, which is how gameplay code reaches them.
 */
#include "game/scene/pictures/PaintingSceneSetup.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/paint/GameplayLinks.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace Game::Scene::Pictures {

using namespace engine;

render::Camera* PaintingSceneSetup::AddMiniStencilCamera(render::Camera& mainCamera) {
    auto* go = GameObject::Create("MiniStencilCamera", mainCamera.GetTransform());
    // As a child at local zero it moves with the main camera; the orthographic size, however, is
    // copied once, so a later zoom of the main camera has to be applied here as well.
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    auto* cam = go->AddComponent<render::Camera>();
    cam->SetOrthographicSize(mainCamera.OrthographicSize());
    cam->cullingMask = MINI_STENCIL_LAYERS;
    // Clearing nothing keeps the main view's image, and the higher depth makes this camera draw
    // after it.
    cam->clearFlags = render::CameraClearFlags::Nothing;
    cam->depth = mainCamera.depth + 1;
    return cam;
}

PaintingSceneSetup PaintingSceneSetup::Install(Vector3 canvasCenter, int paintPoolSize,
                                               const ObjectTemplate& smokeTemplate) {
    PaintingSceneSetup s;
    const float ppu = PictureTemplates::CanvasPixelsPerUnit();
    const float w = PictureTemplates::CANVAS_WIDTH, h = PictureTemplates::CANVAS_HEIGHT;

    auto* camGo = GameObject::Create("MeasuringCamera");
    camGo->GetTransform()->SetPosition({canvasCenter.x, canvasCenter.y, -10});
    s.MeasuringCamera = camGo->AddComponent<render::Camera>();
    // The orthographic size is half the visible height, so the view is exactly as high as the
    // canvas.
    s.MeasuringCamera->SetOrthographicSize(h / 2);
    s.MeasuringCamera->backgroundColor = Color::Black();
    s.MeasuringCamera->cullingMask = MEASURING_LAYERS;
    s.MeasuringCamera->SetEnabled(false);

    auto* engineGo = GameObject::Create("PaintSystemEngine");
    // The object stays inactive while its component is added and filled in, so that code run on
    // activation finds the camera and canvas area set. The pooler below is handled the same way,
    // with its pool list complete before it is switched on.
    engineGo->SetActive(false);
    s.PaintSystemEngine = engineGo->AddComponent<Gameplay::Paint::PaintSystemEngine>();
    s.PaintSystemEngine->_cameraComponent.Reset(s.MeasuringCamera);
    s.PaintSystemEngine->DefaultCanvas = Gameplay::Paint::CanvasArea::Around(canvasCenter, {w, h}, ppu);
    engineGo->SetActive(true);

    auto* poolerGo = GameObject::Create("ObjectPooler");
    poolerGo->SetActive(false);
    s.ObjectPooler = poolerGo->AddComponent<Gameplay::Paint::ObjectPooler>();
    s.ObjectPooler->PoolsList = PictureTemplates::Pools(paintPoolSize, 10);
    if (smokeTemplate)
        for (auto& pool : s.ObjectPooler->PoolsList)
            if (pool->Tag == Gameplay::Paint::ObjectPooler::SPRAY_SMOKE_TAG) pool->ObjectTemplate = smokeTemplate;
    poolerGo->SetActive(true);

    s.PaintLayer = GameObject::Create("PaintLayer")->AddComponent<Gameplay::Paint::PaintLayer>();
    s.PaintLayer->Setup({canvasCenter.x - w / 2, canvasCenter.y - h / 2, w, h}, ppu, s.MeasuringCamera);

    auto& links = Gameplay::GameplayLinks::Get();
    links.PaintSystemEngine.Reset(s.PaintSystemEngine);
    links.ObjectPooler.Reset(s.ObjectPooler);
    return s;
}

}  // namespace Game::Scene::Pictures
