/*
 * Builds the painting scene's objects in code and connects their components, with sizes, colours
 * and timings from the layout. Cameras, canvas area, background, can, player controller, peel
 * manager and hints are created at once; easels, smoke, stars and the peel effect become
 * templates, closures that build a new object when run. A template copies its values and loaded
 * art, so the layout is read when it is made, not when it runs. The build order follows the
 * references: camera before canvas, background before can, canvas and can before the player. The
 * resulting bundle is then wired into the engine component.
 */
#include "game/scene/gameplay/GameplayPieces.h"
#include "game/scene/ArtFiles.h"
#include "game/scene/SceneAudio.h"
#include "game/scene/gameplay/PeelHint.h"
#include "game/scene/gameplay/SprayBeam.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/path/BezierPathComponent.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameEngine.h"
#include "game/gameplay/background/Background.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/background/BackgroundController.h"
#include "game/gameplay/background/Easel.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/background/WorldLayout.h"
#include "game/gameplay/paint/IPooledObject.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/peel/CurlEf.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/FoldedSpriteRenderer.h"
#include "game/gameplay/peel/PathFollower.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/player/SpreySmoke.h"
#include "game/gameplay/snapshot/SnapForShare.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"
#include "game/gameplay/tutorial/TutorialController.h"

namespace Game::Scene {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::render::Sprite;
using engine::render::SpriteRenderer;
using engine::render::Texture2D;

namespace {

// Sorting layer shared by the peel effect, the can and the hints, so within one camera the order
// number decides: 0 and 1 for the fold's front and back, 97 smoke, 98 spray point, 100 to 104 the
// can, 110 stars, 200 to 202 the hints.
constexpr const char* TOP_LAYER = "Template_RemoveAnim";

std::shared_ptr<Sprite> SolidSprite(Vector2 pivot = {0.5f, 0.5f}) {
    // A weak pointer shares the texture between calls without keeping it alive: once its last user
    // lets go, the next call makes a new one.
    static std::weak_ptr<Texture2D> cache;
    auto tex = cache.lock();
    if (!tex) {
        tex = Texture2D::Create(4, 4);
        tex->filterMode = engine::render::FilterMode::Point;  // crisp edges when stretched
        tex->Fill({255, 255, 255, 255});
        tex->Apply();
        cache = tex;
    }
    // Four texels at 4 pixels per unit, so an object's local scale is directly its size; the
    // easel's sheet relies on this when it takes the canvas size as its scale.
    return Sprite::Create(tex, pivot, 4.0f);  // one world unit
}

// A soft cone of white spray, one unit wide and one unit tall, opening upwards from
// its pivot at the bottom centre.
std::shared_ptr<Sprite> ConeSprite() {
    const int w = 64, h = 128;
    auto tex = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y) {
        float fy = (y + 0.5f) / h;
        // Half-width of the cone in this row, as a part of the texture's width: about 0.08 at the
        // bottom and just under 0.5 at the top, where the cone reaches the sides.
        float half = 0.08f + 0.42f * fy;
        for (int x = 0; x < w; ++x) {
            float dx = std::fabs((x + 0.5f) / w - 0.5f) / half;
            float a = std::clamp(1.0f - dx, 0.0f, 1.0f);
            // Squaring softens the edges, and the second factor thins the spray with distance,
            // from 0.85 at the nozzle to 0.30 at the far end; halfway up it is 0.85 - 0.275 =
            // 0.575.
            a = a * a * (0.85f - 0.55f * fy);
            tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255.0f)});
        }
    }
    tex->Apply();
    // At 64 pixels per unit the sprite measures 1 unit across and 128 / 64 = 2 units in height.
    // The beam is told this height in BuildSprayCan, so a change of w or h here carries over.
    return Sprite::Create(tex, {0.5f, 0.0f}, static_cast<float>(w));
}

// The can's coloured part: its saturated (painted) pixels turned white with their
// shading kept, so that a tint gives the can any stage colour.
std::shared_ptr<Sprite> TintableCanPart(const std::shared_ptr<Sprite>& can) {
    // Without can art there is no coloured part either; the null goes on to the renderer.
    if (!can) return nullptr;
    const Texture2D& src = *can->GetTexture();
    auto tex = Texture2D::Create(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            auto c = src.GetPixel32(x, y);
            int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
            // Painted means a channel spread above 35 percent of the brightest channel, with red,
            // green and blue in falling order. (200, 100, 50) has spread 150, and 15000 > 7000, so
            // it counts; a grey such as (120, 120, 120) has spread 0 and doesn't. Can art painted
            // in a blue or green would find no pixels here.
            bool painted = mx > 0 && (mx - mn) * 100 > mx * 35 && c.r >= c.g && c.g >= c.b;
            if (!painted) continue;
            // The brightest channel carries the shading, scaled so that 240 and above become full
            // white: 120 gives 127.
            uint8_t v = static_cast<uint8_t>(std::min(255, mx * 255 / 240));
            tex->SetPixel32(x, y, {v, v, v, c.a});
        }
    tex->Apply();
    // Pivot and scale are the can's own, so the part falls exactly on the can art it is drawn
    // over.
    return Sprite::Create(tex, can->Pivot(), can->PixelsPerUnit());
}

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) {
    // Has to come before the Load below, which needs it to produce a clip. It runs again for every
    // clip.
    engine::AudioClip::RegisterResourceLoader();
    std::string path = "Audio/" + name;
    // Sounds are optional: a missing file gives null, which the callers store as it is, and the
    // build goes on.
    if (!engine::Resources::Exists(path + ".wav")) return nullptr;
    return engine::Resources::Load<engine::AudioClip>(path);
}

SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<Sprite> sprite, const char* layer, int order,
                          engine::Color color = engine::Color::White()) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    r->SetColor(color);
    return r;
}

engine::BezierPath PathThrough(const std::vector<Vector2>& points) {
    std::vector<Vector3> anchors;
    for (Vector2 p : points) anchors.push_back({p.x, p.y, 0});
    return engine::BezierPath::FromAnchors(anchors);
}

engine::ParticleSystem* AddParticles(GameObject* go, std::shared_ptr<Sprite> sprite, int order) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // In world space the particles already emitted stay where they are when the emitter moves on,
    // so smoke trails behind instead of travelling with it.
    ps->simulationSpace = engine::ParticleSimulationSpace::World;
    auto* r = go->AddComponent<engine::ParticleSystemRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingLayerName(TOP_LAYER);
    r->SetSortingOrder(order);
    return ps;
}

}  // namespace

// Missing art is logged and returned as null instead of stopping the build. The easel and the
// background then leave out the renderer, while the can, the hints and the particles get a
// renderer without a sprite.
std::shared_ptr<Sprite> LoadArt(const std::string& path, Vector2 pivot, float pixelsPerUnit) {
    std::string error;
    auto texture = ArtTexture(path, &error);
    if (!texture) {
        engine::Log::Warning("Missing game art " + path + ": " + error);
        return nullptr;
    }
    return Sprite::Create(texture, pivot, pixelsPerUnit);
}

engine::ObjectTemplate EaselTemplate(const GameplayLayout& layout) {
    auto easelArt = LoadArt("Game/Art/Easel");
    Vector2 artOffset = layout.Vec2("/Easel/ArtOffset", {0, -1.2f});
    float artScale = layout.Float("/Easel/ArtScale", 2.1f);
    Vector2 picturePoint = layout.Vec2("/Easel/PicturePoint", {0, 2.0f});
    Vector2 sprayPlace = layout.Vec2("/Easel/SprayPlace", {3.9f, -5.4f});
    const Vector2 canvasSize{Gameplay::Background::WorldLayout::CANVAS_WIDTH,
                             Gameplay::Background::WorldLayout::CANVAS_HEIGHT};
    engine::Color canvasColor = layout.ColorOf("/Canvas/Color", engine::Color::White());
    // Only the height is used; the template stands at x 0. By default the picture point lands at
    // -1.5 + 2.0 = 0.5, the height of the default canvas centre, so a change to the spawn height,
    // the picture point or the canvas centre needs the others checked.
    float restY = layout.Vec2("/Easel/SpawnPosition", {16, -1.5f}).y;
    return [=]() -> GameObject* {
        GameObject* root = GameObject::Create("Easel");
        // Stored at its resting place, where the picture point is the picture's spawn.
        root->GetTransform()->SetPosition({0, restY, 0});
        auto* easel = root->AddComponent<Gameplay::Background::Easel>();
        GameObject* art = GameObject::Create("Art", root->GetTransform());
        art->GetTransform()->SetLocalPosition({artOffset.x, artOffset.y, 0});
        art->GetTransform()->SetLocalScale({artScale, artScale, 1});
        if (easelArt) AddSprite(art, easelArt, "Default", -50);
        GameObject* point = GameObject::Create("Canvas", root->GetTransform());
        point->GetTransform()->SetLocalPosition({picturePoint.x, picturePoint.y, 0});
        // The blank canvas the picture is painted on.
        GameObject* sheet = GameObject::Create("Sheet", point->GetTransform());
        sheet->GetTransform()->SetLocalScale({canvasSize.x, canvasSize.y, 1});
        AddSprite(sheet, SolidSprite(), "Default", -40, canvasColor);
        GameObject* spray = GameObject::Create("SprayPlace", root->GetTransform());
        spray->GetTransform()->SetLocalPosition({sprayPlace.x, sprayPlace.y, 0});
        // The easel's two places are bare transforms that draw nothing: the point keeps scale 1,
        // and the canvas size sits on the sheet below it, so that whatever else is put under the
        // point isn't stretched.
        easel->_canvas.Reset(point->GetTransform());
        easel->_sprayPlace.Reset(spray->GetTransform());
        art->SetLayer(GameplayLayers::SCENERY);
        sheet->SetLayer(GameplayLayers::SCENERY);
        return root;
    };
}

engine::ObjectTemplate SmokeTemplate(const GameplayLayout& layout) {
    auto puff = LoadArt("Game/Art/SmokePuff");
    float rate = layout.Float("/Smoke/Rate", 40);
    Vector2 life = layout.Vec2("/Smoke/Lifetime", {0.5f, 0.9f});
    Vector2 speed = layout.Vec2("/Smoke/Speed", {0.4f, 1.4f});
    Vector2 size = layout.Vec2("/Smoke/Size", {0.5f, 1.1f});
    float endAlpha = layout.Float("/Smoke/EndAlpha", 0);
    float endSize = layout.Float("/Smoke/EndSize", 2.2f);
    float radius = layout.Float("/Smoke/Radius", 0.25f);
    float sizeStep = layout.Float("/Smoke/SizeStep", 0.015f);
    return [=]() -> GameObject* {
        GameObject* go = GameObject::Create("SpraySmoke");
        go->SetLayer(GameplayLayers::SPRAY_CAN);
        // Order 97 puts the smoke below the spray point at 98 and the can from 100 up.
        auto* ps = AddParticles(go, puff, 97);
        // A puff grows about 2 % a frame; steps of that size look as smooth, and puffs
        // then share scaled copies instead of each being resampled every frame.
        go->GetComponent<engine::ParticleSystemRenderer>()->sizeStep = sizeStep;
        ps->emission.rateOverTime = rate;
        ps->startLifetime = {life.x, life.y};
        ps->startSpeed = {speed.x, speed.y};
        ps->startSize = {size.x, size.y};
        ps->endAlpha = endAlpha;
        ps->endSize = endSize;
        ps->shape.type = engine::ParticleShapeType::Circle;
        ps->shape.radius = radius;
        auto* smoke = go->AddComponent<Gameplay::Player::SpreySmoke>();
        // The component gets the particle system directly here, since no scene data fills the
        // field.
        smoke->_particleSystem.Reset(ps);
        return go;
    };
}

engine::ObjectTemplate StarsTemplate(const GameplayLayout& layout) {
    auto star = LoadArt("Game/Art/Star");
    int count = layout.Int("/Stars/Count", 14);
    Vector2 life = layout.Vec2("/Stars/Lifetime", {0.5f, 0.9f});
    Vector2 speed = layout.Vec2("/Stars/Speed", {3, 6});
    Vector2 size = layout.Vec2("/Stars/Size", {0.35f, 0.7f});
    float gravity = layout.Float("/Stars/Gravity", 0.6f);
    return [=]() -> GameObject* {
        GameObject* go = GameObject::Create("Stars");
        go->SetLayer(GameplayLayers::SPRAY_CAN);
        auto* ps = AddParticles(go, star, 110);
        // A single burst: with a rate of 0 and no looping, the whole count (14 by default) comes
        // out at time 0 and nothing follows.
        ps->looping = false;
        ps->duration = 1.0f;
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0.0f, count}};
        ps->startLifetime = {life.x, life.y};
        ps->startSpeed = {speed.x, speed.y};
        ps->startSize = {size.x, size.y};
        ps->startRotation = {0, 360};
        ps->gravityModifier = gravity;
        ps->endAlpha = 0;
        ps->shape.type = engine::ParticleShapeType::Circle;
        ps->shape.radius = 0.3f;
        return go;
    };
}

engine::ObjectTemplate CurlEffectTemplate(const GameplayLayout& layout) {
    Vector2 rest = layout.Vec2("/Peel/HandleRest", {0.05f, 0.05f});
    std::vector<std::vector<Vector2>> paths;
    for (int i = 0;; ++i) {
        // Paths are read by number from 0 up to the first that is missing, malformed or has fewer
        // than two points. Later entries are then not read, so the numbering in the layout must
        // have no gaps.
        auto pts = layout.Points("/Peel/Paths/" + std::to_string(i));
        if (pts.size() < 2) break;
        paths.push_back(std::move(pts));
    }
    // The built-in path begins at the handle's rest position, so that the handle is already on it
    // before it moves. Paths from the layout replace it entirely and need a matching start of
    // their own.
    if (paths.empty()) paths.push_back({{rest.x, rest.y}, {4, 2}, {12, 10}, {24, 30}});
    auto shortClip = LoadClip("UnstickShort");
    auto longClip = LoadClip("UnstickLong");
    auto loopClip = LoadClip("PeelLoop");
    auto endClip = LoadClip("PeelEnd");
    return [=]() -> GameObject* {
        using namespace Gameplay::Peel;
        GameObject* root = GameObject::Create("CurlEffect");
        auto* controller = root->AddComponent<CurlEffectController>();
        auto* rootAudio = AddSfxSource(root);

        GameObject* front = GameObject::Create("Front", root->GetTransform());
        auto* frontR = front->AddComponent<FoldedSpriteRenderer>();
        frontR->SetSortingLayerName(TOP_LAYER);
        frontR->SetSortingOrder(0);
        frontR->SetBands(16);

        GameObject* efGo = GameObject::Create("CurlEf", root->GetTransform());
        auto* ef = efGo->AddComponent<CurlEf>();
        GameObject* handle = GameObject::Create("Handler", efGo->GetTransform());
        handle->GetTransform()->SetLocalPosition({rest.x, rest.y, 0});
        auto* follower = handle->AddComponent<PathFollower>();
        // Stop holds the handle at the far end of the path; looping or reversing would bring the
        // peeled sheet back.
        follower->endOfPathInstruction = engine::EndOfPathInstruction::Stop;
        // A second source beside the root's, so that the peel loop and end clips on the handle can
        // sound while an unstick clip is still playing on the root.
        auto* handlerAudio = AddSfxSource(handle);
        auto* handler = handle->AddComponent<CurlEffectHandler>();
        // As a child of the handle, the turned-over image moves with it. Its order of 1 keeps it
        // over the front at 0.
        GameObject* back = GameObject::Create("Back", handle->GetTransform());
        auto* backR = back->AddComponent<FoldedSpriteRenderer>();
        backR->SetSortingLayerName(TOP_LAYER);
        backR->SetSortingOrder(1);

        // The fold's edge: both images show on its +y side, the handle's side, which is
        // what still lies flat of the front and where the turned-over back lands.
        GameObject* maskGo = GameObject::Create("Mask", root->GetTransform());

        GameObject* container = GameObject::Create("Paths", root->GetTransform());
        for (size_t i = 0; i < paths.size(); ++i) {
            GameObject* p = GameObject::Create("Path_" + std::to_string(i), container->GetTransform());
            auto* pc = p->AddComponent<engine::BezierPathComponent>();
            pc->path = PathThrough(paths[i]);
            // Kept in the layout's order, so an index into _paths is the number used under
            // /Peel/Paths.
            controller->_paths.push_back(pc);
        }

        // Reaches only the objects that exist by now, so a child added to the effect has to be
        // created above this line to get the layer.
        root->SetLayerRecursively(GameplayLayers::PEEL_EFFECT);
        // The controller, the curl and the handler refer to one another, so the fields can be
        // filled only once all three exist. Each run of the template fills them with its own
        // objects, while the clips are shared between runs and may be null.
        controller->_curlEf.Reset(ef);
        controller->_curlEffectHandler.Reset(handler);
        controller->_frontSpriteRenderer.Reset(frontR);
        controller->_backSpriteRenderer.Reset(backR);
        controller->_audioSource.Reset(rootAudio);
        controller->_unstickShortClip = shortClip;
        controller->_unstickLongClip = longClip;
        controller->_pathFollower.Reset(follower);
        controller->_pathContainer.Reset(container->GetTransform());
        ef->_FrontSprite.Reset(frontR);
        ef->_Handler.Reset(handle->GetTransform());
        ef->_Mask.Reset(maskGo->GetTransform());
        ef->_FrontFold.Reset(frontR);
        ef->_BackFold.Reset(backR);
        ef->_curlEffectHandler.Reset(handler);
        handler->_controller.Reset(controller);
        handler->_audioSource.Reset(handlerAudio);
        handler->_peelLoopClip = loopClip;
        handler->_peelEndClip = endClip;
        return root;
    };
}

namespace {

// Used for all cameras of the scene. A lower depth draws earlier: the peel cameras at -20, the
// snapshot cameras at -10 by default, the main camera at 0 and the top camera 10 above it.
engine::render::Camera* MakeCamera(GameObject* go, float size, uint32_t cullingMask, engine::Color clear, float depth) {
    auto* cam = go->AddComponent<engine::render::Camera>();
    cam->SetOrthographicSize(size);
    cam->cullingMask = cullingMask;
    cam->backgroundColor = clear;
    cam->depth = depth;
    return cam;
}

void BuildBackground(const GameplayLayout& layout, Gameplay::Background::Background* bg) {
    auto strip = LoadArt("Game/Art/BackgroundStrip");
    // At least one piece, whatever the layout says.
    int pieces = std::max(1, layout.Int("/Background/Pieces", 3));
    float width = layout.Float("/Background/PieceWidth", 11.25f);
    float y = layout.Float("/Background/Y", -2.0f);
    float height = layout.Float("/Background/Height", 30.0f);
    float artWidth = layout.Float("/Background/ArtWidth", 18.6f);
    engine::Transform* root = bg->GetTransform();
    for (int i = 0; i < pieces; ++i) {
        GameObject* piece = GameObject::Create("Part_" + std::to_string(i), root);
        // Pieces stand one step apart from x 0 on: 0, 11.25 and 22.5 with the defaults.
        piece->GetTransform()->SetPosition({width * static_cast<float>(i), y, 0});
        GameObject* art = GameObject::Create("Art", piece->GetTransform());
        if (strip) {
            // The strip art only varies from top to bottom, so a piece may be drawn wider
            // than its step: each one alone covers the widest view (3:4) and neighbours
            // overlap unseen, whatever the aspect and wherever a slide is.
            Vector2 s = strip->WorldSize();
            // Dividing by the sprite's own size turns the wanted world size into a scale. By
            // default a piece is drawn 18.6 wide on a step of 11.25, so neighbours overlap by
            // 7.35.
            art->GetTransform()->SetLocalScale({std::max(width, artWidth) / s.x, height / s.y, 1});
            auto tint = layout.ColorOf("/Background/Tint", engine::Color::White());
            AddSprite(art, strip, "Default", -100, tint);
            art->SetLayer(GameplayLayers::SCENERY);
        }
        // Registered even when the art is missing, so the number of parts follows the layout
        // alone.
        bg->_backgroundParts.push_back(piece->GetTransform());
    }
    GameObject* first = GameObject::Create("First", root);
    // By default First is at 11.25 * 2 = 22.5, the place of the rightmost piece, and Last at
    // -11.25, one step left of the leftmost. Both follow PieceWidth, and First also the number of
    // pieces, unless the layout sets them itself.
    first->GetTransform()->SetPosition({layout.Float("/Background/FirstX", width * (pieces - 1)), y, 0});
    GameObject* last = GameObject::Create("Last", root);
    last->GetTransform()->SetPosition({layout.Float("/Background/LastX", -width), y, 0});
    bg->_firstPosition.Reset(first->GetTransform());
    bg->_lastPosition.Reset(last->GetTransform());
}

Gameplay::Player::DragMouseMove* BuildSprayCan(const GameplayLayout& layout, engine::ObjectTemplate stars) {
    float ppu = layout.Float("/SprayCan/PixelsPerUnit", 60);
    // The pivot is near the top of the art, so the can hangs below its object's position, and the
    // cone, which has no offset of its own, starts at the nozzle end.
    auto canArt = LoadArt("Game/Art/SprayCan", {0.5f, 0.97f}, ppu);
    auto labelArt = LoadArt("Game/Art/SprayCanLabel", {0.5f, 0.5f}, ppu);
    // Twice the pixels per unit draws the star at half the size it would have at the can's scale.
    auto starArt = LoadArt("Game/Art/Star", {0.5f, 0.5f}, ppu * 2);

    GameObject* can = GameObject::Create("SprayCan");
    auto* body = can->AddComponent<engine::Rigidbody2D>();
    // Without gravity or drag the body keeps the velocity it is given and rests where it is
    // placed.
    body->gravityScale = 0;
    body->drag = 0;
    auto* hiss = AddSfxSource(can);
    hiss->SetClip(LoadClip("SprayHiss"));
    hiss->SetLoop(true);
    hiss->SetVolume(0);
    // The loop starts on waking but at volume 0, so it is heard only after the volume is raised.
    // With the clip missing there is nothing to start.
    hiss->playOnAwake = hiss->Clip() != nullptr;

    GameObject* bodyGo = GameObject::Create("Body", can->GetTransform());
    Vector3 bodyScale = layout.Vec3("/SprayCan/BodyScale", {0.64f, 0.64f, 1});
    bodyGo->GetTransform()->SetLocalScale(bodyScale);
    GameObject* art = GameObject::Create("Can", bodyGo->GetTransform());
    AddSprite(art, canArt, TOP_LAYER, 100);
    GameObject* colour = GameObject::Create("Color", bodyGo->GetTransform());
    auto* colourR = AddSprite(colour, TintableCanPart(canArt), TOP_LAYER, 101);

    Vector2 labelOffset = layout.Vec2("/SprayCan/LabelOffset", {0, -3.75f});
    float labelScale = layout.Float("/SprayCan/LabelScale", 1.0f);
    GameObject* labelHolder = GameObject::Create("Labels", bodyGo->GetTransform());
    labelHolder->GetTransform()->SetLocalPosition({labelOffset.x, labelOffset.y, 0});
    labelHolder->GetTransform()->SetLocalScale({labelScale, labelScale, 1});
    GameObject* labelColor = GameObject::Create("LabelColor", labelHolder->GetTransform());
    AddSprite(labelColor, labelArt, TOP_LAYER, 102);
    GameObject* labelSkin = GameObject::Create("LabelSkin", labelHolder->GetTransform());
    AddSprite(labelSkin, labelArt, TOP_LAYER, 102, layout.ColorOf("/SprayCan/SkinLabelColor", {1, 0.85f, 0.42f, 1}));
    GameObject* skinStar = GameObject::Create("Star", labelSkin->GetTransform());
    AddSprite(skinStar, starArt, TOP_LAYER, 103);

    float coneLength = layout.Float("/SprayCan/ConeLength", 3.0f);
    float coneWidth = layout.Float("/SprayCan/ConeWidth", 1.6f);
    GameObject* coneHolder = GameObject::Create("ConeHolder", bodyGo->GetTransform());
    // The holder sits under the scaled body, so dividing by the body's scale cancels it and
    // ConeWidth reads in world units: 1.6 / 0.64 = 2.5 here, and 2.5 * 0.64 is 1.6 again.
    // BodyScale therefore needs a nonzero x and y.
    coneHolder->GetTransform()->SetLocalScale({coneWidth / bodyScale.x, coneLength / bodyScale.y, 1});
    GameObject* cone = GameObject::Create("Spray", coneHolder->GetTransform());
    auto* coneR = AddSprite(cone, ConeSprite(), TOP_LAYER, 104);
    cone->SetActive(false);
    // The beam sits on the holder and not on the cone, which starts inactive; on the cone it would
    // be inactive along with it.
    auto* beam = coneHolder->AddComponent<SprayBeam>();
    beam->_cone.Reset(coneR);
    beam->_coneLength = coneR->GetSprite() ? coneR->GetSprite()->WorldSize().y : 1.0f;

    // Comes after the last child is created, since a part missed here would lack the layer by
    // which the top camera picks the can.
    can->SetLayerRecursively(GameplayLayers::SPRAY_CAN);
    auto* drag = can->AddComponent<Gameplay::Player::DragMouseMove>();
    drag->_sprayMoveSpeed = layout.Float("/SprayCan/MoveSpeed", 100);
    drag->_defaultScale = bodyScale;
    drag->_color.Reset(colourR);
    drag->_spray.Reset(coneR);
    drag->_objToRotate.Reset(bodyGo->GetTransform());
    drag->_audioSource.Reset(hiss);
    drag->_starsParticles = std::move(stars);
    drag->_labelColor.Reset(labelColor);
    drag->_labelSkin.Reset(labelSkin);
    return drag;
}

Gameplay::Tutorial::TutorialController* BuildTutorial(const GameplayLayout& layout, Vector3 canvasCenter,
                                                      Vector3 canvasMin) {
    auto handArt = LoadArt("Game/Art/TutorialHand", {0.35f, 0.95f});
    float step = layout.Float("/Tutorial/StepSeconds", 0.7f);

    // Makes a looping clip that moves the hand through the points, one step apart. The points must
    // not be empty, because the index is taken modulo their number; both callers put in a default
    // path first.
    auto clipAlong = [&](const char* name, const std::vector<Vector2>& pts) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->loop = true;
        std::vector<engine::Keyframe> xs, ys;
        // Runs one past the end so that the last key repeats the first point and the loop closes
        // without a jump. Two points at 0.7 seconds give keys at 0, 0.7 and 1.4, the last equal to
        // the first.
        for (size_t i = 0; i <= pts.size(); ++i) {
            Vector2 p = pts[i % pts.size()];
            float t = step * static_cast<float>(i);
            xs.push_back({t, p.x});
            ys.push_back({t, p.y});
        }
        // The clip finds its target by name, so the animated child below has to be called "Hand".
        clip->Add("Hand", engine::AnimatedProperty::PositionX, xs);
        clip->Add("Hand", engine::AnimatedProperty::PositionY, ys);
        return clip;
    };
    auto sprayPath = layout.Points("/Tutorial/SprayPath");
    if (sprayPath.empty()) sprayPath = {{-3, -3}, {3, -3}};
    auto lastPath = layout.Points("/Tutorial/LastStagePath");
    if (lastPath.empty()) lastPath = {{-3, 1}, {3, -4}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Spray", clipAlong("Spray", sprayPath));
    controller->AddState("LastStage", clipAlong("LastStage", lastPath));
    // The trigger's name is taken from the component that owns it, so both sides use the same one.
    // No transition leads back to "Spray".
    controller->AddTransition("Spray", "LastStage", Gameplay::Tutorial::TutorialController::LAST_STAGE_TRIGGER);
    controller->defaultState = "Spray";

    GameObject* root = GameObject::Create("Tutorial");
    auto* tutorial = root->AddComponent<Gameplay::Tutorial::TutorialController>();

    GameObject* handRoot = GameObject::Create("FirstLevelTutorial", root->GetTransform());
    // The animated hand is a child of this root, so the path points count from the canvas centre:
    // {-3, -3} is at (-3, -2.5) in the world with the default centre.
    handRoot->GetTransform()->SetPosition(canvasCenter);
    GameObject* hand = GameObject::Create("Hand", handRoot->GetTransform());
    float handScale = layout.Float("/Tutorial/HandScale", 2.2f);
    hand->GetTransform()->SetLocalScale({handScale, handScale, 1});
    Vector2 start = layout.Vec2("/Tutorial/HandStart", {0.5f, -3.0f});
    hand->GetTransform()->SetLocalPosition({start.x, start.y, 0});
    AddSprite(hand, handArt, TOP_LAYER, 200);
    auto* handAnimator = handRoot->AddComponent<engine::Animator>();
    handAnimator->controller = controller;

    // The peel hint at the folded corner (the canvas's lower left): an arrow the way the
    // sheet comes off and a hand dragging along it.
    GameObject* hint = GameObject::Create("PeelTutorial", root->GetTransform());
    Vector2 off = layout.Vec2("/Tutorial/PeelHintOffset", {0.3f, 0.3f});
    hint->GetTransform()->SetPosition({canvasMin.x + off.x, canvasMin.y + off.y, 0});
    hint->AddComponent<PeelHint>();
    const float angle = layout.Float("/Tutorial/PeelHintAngle", 40.0f);
    const float reach = layout.Float("/Tutorial/PeelHintReach", 3.4f);
    // Unit direction of the pull, shared by the arrow and the hand. At 40 degrees it is about
    // (0.77, 0.64), so with a reach of 3.4 the hand goes from x 0.31 to x 2.60, measured from the
    // hint.
    const Vector2 dir{std::cos(angle * engine::Deg2Rad), std::sin(angle * engine::Deg2Rad)};
    GameObject* arrow = GameObject::Create("Arrow", hint->GetTransform());
    arrow->GetTransform()->SetLocalEulerAngles({0, 0, angle});
    float hintScale = layout.Float("/Tutorial/PeelHintScale", 1.6f);
    arrow->GetTransform()->SetLocalPosition({dir.x * 0.5f, dir.y * 0.5f, 0});
    arrow->GetTransform()->SetLocalScale({hintScale, hintScale, 1});
    AddSprite(arrow, PeelHint::ArrowSprite(), TOP_LAYER, 201);
    GameObject* peelHand = GameObject::Create("Hand", hint->GetTransform());
    peelHand->GetTransform()->SetLocalScale({handScale * 0.8f, handScale * 0.8f, 1});
    AddSprite(peelHand, handArt, TOP_LAYER, 202);
    // The hand presses at the corner, drags out along the arrow and lifts, again and again.
    auto drag = std::make_shared<engine::AnimationClip>();
    drag->name = "Pulse";
    drag->loop = true;
    // The hand rests for 0.3 seconds, moves for one second and waits at the far end until 1.8. The
    // keys for x and y need the same times, or the hand leaves the straight line of the arrow.
    drag->Add("Hand", engine::AnimatedProperty::PositionX,
              {{0, dir.x * 0.4f}, {0.3f, dir.x * 0.4f}, {1.3f, dir.x * reach}, {1.8f, dir.x * reach}});
    drag->Add("Hand", engine::AnimatedProperty::PositionY,
              {{0, dir.y * 0.4f}, {0.3f, dir.y * 0.4f}, {1.3f, dir.y * reach}, {1.8f, dir.y * reach}});
    // The hand has faded out by 1.7 and is still invisible when the loop restarts, which hides its
    // jump from the far end back to the corner.
    drag->Add("Hand", engine::AnimatedProperty::Alpha, {{0, 0}, {0.2f, 1}, {1.4f, 1}, {1.7f, 0}, {1.8f, 0}});
    auto hintController = std::make_shared<engine::AnimatorController>();
    hintController->AddState("Pulse", drag);
    auto* hintAnimator = hint->AddComponent<engine::Animator>();
    hintAnimator->controller = hintController;

    // Done when both hints are complete, so that every part reaches the top camera, whose default
    // mask takes the hint layer.
    root->SetLayerRecursively(GameplayLayers::HINTS);
    tutorial->_firstLevelTutorialGO.Reset(handRoot);
    tutorial->_firstLevelTutorialAnimator.Reset(handAnimator);
    tutorial->_peelTutorialGO.Reset(hint);
    tutorial->_peelTutorialAnimator.Reset(hintAnimator);
    return tutorial;
}

}  // namespace

// Needs a current runtime, which is dereferenced unchecked, and creates a full new set of objects
// on each call. The returned pointers refer to objects the scene holds; the bundle is only a way
// to reach them.
GameplayPieces BuildGameplayPieces(const GameplayLayout& layout) {
    using namespace Gameplay;
    GameplayPieces out;
    // Nothing wakes before every reference is in place, as when a scene is loaded.
    engine::Runtime& runtime = *engine::Runtime::Current();
    // Paired with EndConstruction at the bottom. A return added between the two would leave the
    // construction open.
    runtime.BeginConstruction();

    // --- main camera ---
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->GetTransform()->SetPosition(layout.Vec3("/Camera/Position", {0, 0, -10}));
    uint32_t hidden = layout.LayerMask("/Camera/HiddenLayers",
                                       {GameplayLayers::LOGIC, GameplayLayers::OVERLAY, GameplayLayers::PEEL_OVERLAY});
    // The layout names the layers to hide, so the mask is inverted: a layer nobody lists is drawn.
    auto* mainCam = MakeCamera(camGo, Gameplay::Background::WorldLayout::CAMERA_HALF_HEIGHT, ~hidden,
                               layout.ColorOf("/Camera/ClearColor", {0.99f, 0.91f, 0.78f, 1}), 0);
    // The spray can, its smoke and spray point and the hints are drawn by a camera of
    // their own after everything else, so that no sheet drawn over the main view (the
    // overlay sheet and mini stencils have theirs) ever covers them.
    GameObject* topGo = GameObject::Create("TopCamera", camGo->GetTransform());
    auto* topCam = MakeCamera(topGo, mainCam->OrthographicSize(),
                              layout.LayerMask("/Camera/TopLayers", {GameplayLayers::SPRAY_CAN, GameplayLayers::HINTS}),
                              {0, 0, 0, 0}, mainCam->depth + 10);
    // Clearing would wipe the main view that has just been drawn; this camera only adds to it.
    topCam->clearFlags = engine::render::CameraClearFlags::Nothing;
    // Layers given to the top camera are taken from the main one, else they would be drawn twice,
    // the first time under the sheets. It works on the finished mask, so a changed TopLayers
    // setting is followed.
    mainCam->cullingMask &= ~topCam->cullingMask;
    out.Camera = camGo->AddComponent<Background::GameCamera2D>();
    out.Camera->_camera.Reset(mainCam);
    out.Camera->_minimumVisibleWidth = layout.Float("/Camera/MinimumVisibleWidth", 11.0f);

    // --- canvas area ---
    Vector2 center = layout.Vec2("/Canvas/Center", {0, 0.5f});
    const Vector2 size{Gameplay::Background::WorldLayout::CANVAS_WIDTH,
                       Gameplay::Background::WorldLayout::CANVAS_HEIGHT};
    GameObject* canvasGo = GameObject::Create("CanvasArea");
    canvasGo->GetTransform()->SetPosition({center.x, center.y, 0});
    auto* collider = canvasGo->AddComponent<engine::BoxCollider2D>();
    collider->size = size;
    // As a trigger the canvas area reports overlaps and hits without pushing any body that enters
    // it, such as the can's.
    collider->isTrigger = true;
    out.Canvas = canvasGo->AddComponent<Background::BackgroundCanvas>();
    out.Canvas->_collider.Reset(collider);
    out.Canvas->_screenCamera.Reset(out.Camera);
    Vector3 canvasCenter{center.x, center.y, 0};
    // Lower left corner, half the size away from the centre; the peel hint is placed from it.
    Vector3 canvasMin{center.x - size.x * 0.5f, center.y - size.y * 0.5f, 0};

    // --- background and easels ---
    GameObject* bgGo = GameObject::Create("Background");
    auto* bg = bgGo->AddComponent<Background::Background>();
    BuildBackground(layout, bg);
    GameObject* bgcGo = GameObject::Create("BackgroundController");
    out.Background = bgcGo->AddComponent<Background::BackgroundController>();
    out.Background->_background.Reset(bg);
    out.Background->_easel = EaselTemplate(layout);
    // The same setting is read by the easel template and for the can's start below, each with its
    // own copy of the default. Change the three together, or an easel and the can will disagree on
    // the height.
    out.Background->_easelSpawnPosition = layout.Vec2("/Easel/SpawnPosition", {16, -1.5f});

    // --- spray can, player controller, spray point, smoke ---
    out.SprayCan = BuildSprayCan(layout, StarsTemplate(layout));
    out.SprayCan->_backgroundController.Reset(out.Background);
    // The can waits beside its home (the spray place of an easel at rest), off screen: it
    // slides in with a level's first colour, so the home screen at launch shows no can.
    Vector2 sprayPlace = layout.Vec2("/Easel/SprayPlace", {3.9f, -5.4f});
    float easelY = layout.Vec2("/Easel/SpawnPosition", {16, -1.5f}).y;
    // By default y is -1.5 - 5.4 = -6.9, and x is 3.9 plus the slide-out distance. That is the
    // place the can would have on a resting easel, moved sideways.
    out.SprayCan->GetTransform()->SetPosition(
        {sprayPlace.x + Player::DragMouseMove::SLIDE_OUT_DISTANCE, easelY + sprayPlace.y, 0});
    GameObject* pcGo = GameObject::Create("PlayerController");
    GameObject* point = GameObject::Create("SprayPoint", pcGo->GetTransform());
    point->SetLayer(GameplayLayers::SPRAY_CAN);
    float pointScale = layout.Float("/SprayCan/SprayPointScale", 0.8f);
    point->GetTransform()->SetLocalScale({pointScale, pointScale, 1});
    // Order 98 draws the spray point over the smoke and under the can.
    AddSprite(point, LoadArt("Game/Art/SprayPoint"), TOP_LAYER, 98);
    out.Player = pcGo->AddComponent<Player::PlayerController>();
    out.Player->_sprayDragMouseMove.Reset(out.SprayCan);
    out.Player->_sprayPointCircle.Reset(point->GetTransform());
    out.Player->_canvas.Reset(out.Canvas);
    out.Player->_gameCamera.Reset(out.Camera);
    // The beam was made along with the can, before there was a player to refer to, so its
    // reference is filled in here. The search includes inactive objects.
    if (auto* beam = out.SprayCan->GetGameObject()->GetComponentInChildren<SprayBeam>(true))
        beam->_player.Reset(out.Player);
    out.SmokeTemplate = SmokeTemplate(layout);
    // The scene's "SpraySmoke" pool; a small pool of its own where the scene has none.
    auto puffs = std::make_shared<std::vector<engine::Ref<GameObject>>>();
    // The closure owns the fallback pool through a shared pointer, so copies of it use one list,
    // which lives as long as they do. The puffs are held by Ref, and one destroyed elsewhere tests
    // empty and is passed over.
    out.Player->_spawnSmokeFromPool = [puffs, make = out.SmokeTemplate](const Vector3& position) -> GameObject* {
        // Looked up at each spawn and not while building, so the scene's pooler is used as soon as
        // it exists. Its answer is returned as it is, without falling back to the puffs here.
        if (Core::GameEngine::HasInstance())
            if (auto* pooler = Core::GameEngine::ObjectPooler())
                return pooler->SpawnFromPool(Paint::ObjectPooler::SPRAY_SMOKE_TAG, position, engine::math::Identity());
        GameObject* puff = nullptr;
        // Takes the first inactive puff. A new one is made only when none is free, so the list
        // grows with the number in use at once.
        for (auto& p : *puffs)
            if (p && !p->ActiveSelf()) {
                puff = p.Get();
                break;
            }
        if (!puff) {
            puff = engine::Instantiate(make, position, engine::math::Identity());
            // A new puff is switched off so that it takes the same way as a reused one: placed
            // first, then activated, then told of its spawn.
            puff->SetActive(false);
            puffs->push_back(puff);
        }
        puff->GetTransform()->SetPosition(position);
        puff->SetActive(true);
        // Comes last, so that the components are active and in position when they are told.
        for (auto* pooled : puff->GetComponents<Paint::IPooledObject>()) pooled->OnObjectSpawn();
        return puff;
    };

    // --- peel ---
    GameObject* peelGo = GameObject::Create("RemoveCompletedTemplateManager");
    engine::Color clear{0, 0, 0, 0};
    GameObject* frontGo = GameObject::Create("FrontCamera", peelGo->GetTransform());
    frontGo->GetTransform()->SetLocalPosition({0, 0, -10});
    auto* frontCam = MakeCamera(
        frontGo, 6.96f,
        layout.LayerMask("/Peel/FrontLayers", {GameplayLayers::PATTERN, GameplayLayers::SHEET,
                                               GameplayLayers::PAINT_MASK, GameplayLayers::PEEL_OVERLAY}),
        clear, -20);
    GameObject* backGo = GameObject::Create("BackCamera", peelGo->GetTransform());
    backGo->GetTransform()->SetLocalPosition({0, 0, -10});
    auto* backCam = MakeCamera(backGo, 6.96f, layout.LayerMask("/Peel/BackLayers", {GameplayLayers::OVERLAY}), clear,
                               -20);
    // Both cameras start switched off and so take no part in normal drawing. By default the back
    // camera takes the overlay layer alone and the front one the picture's layers with the peel
    // overlay; the main camera hides both overlay layers.
    frontCam->SetEnabled(false);
    backCam->SetEnabled(false);
    out.Peel = peelGo->AddComponent<Peel::RemoveCompletedTemplateManager>();
    out.Peel->_frontCamera.Reset(frontCam);
    out.Peel->_backCamera.Reset(backCam);
    // A template and not an object: no peel effect exists in the scene until this is run.
    out.Peel->_curlEffectController = CurlEffectTemplate(layout);
    out.Peel->_backPaperColor = layout.ColorOf("/Peel/BackTint", {0.96f, 0.94f, 0.9f, 1});
    out.Peel->_canvas.Reset(out.Canvas);
    out.Peel->_gameCamera.Reset(out.Camera);

    // --- hints ---
    out.Tutorial = BuildTutorial(layout, canvasCenter, canvasMin);

    // --- snapshot and share cameras ---
    uint32_t snapLayers = layout.LayerMask("/Snapshot/Layers", {0, GameplayLayers::PATTERN});
    engine::Color snapClear = layout.ColorOf("/Snapshot/ClearColor", engine::Color::White());
    float snapDepth = layout.Float("/Snapshot/Depth", -10);
    GameObject* snapGo = GameObject::Create("SnapShotCamera");
    // Centred on the canvas and 10 units in front of it, so a moved canvas takes the snapshot
    // along. The share camera isn't placed here but gets a reference to the canvas.
    snapGo->GetTransform()->SetPosition({center.x, center.y, -10});
    auto* snapCam = MakeCamera(snapGo, Snapshot::SnapShotCamera::ORTHOGRAPHIC_SIZE, snapLayers, snapClear, snapDepth);
    snapCam->SetEnabled(false);
    out.Snapshot = snapGo->AddComponent<Snapshot::SnapShotCamera>();
    GameObject* shareGo = GameObject::Create("SnapForShare");
    MakeCamera(shareGo, Snapshot::SnapForShare::ORTHOGRAPHIC_SIZE, snapLayers, snapClear, snapDepth);
    out.Share = shareGo->AddComponent<Snapshot::SnapForShare>();
    out.Share->_canvas.Reset(out.Canvas);
    runtime.EndConstruction();
    return out;
}

// Passes on six of the pieces. The can, the canvas area, the share camera and the smoke template
// have no field set here, so a caller that needs them takes them from the bundle.
void GameplayPieces::WireInto(Core::GameEngine& engine) const {
    engine._gameCamera2D.Reset(Camera);
    engine._backgroundController.Reset(Background);
    engine._playerController.Reset(Player);
    engine._removeCompletedTemplateManager.Reset(Peel);
    engine._tutorialController.Reset(Tutorial);
    engine._snapShotCamera.Reset(Snapshot);
}

}  // namespace Game::Scene
