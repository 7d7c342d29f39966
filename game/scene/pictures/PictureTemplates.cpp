/*
 * Turns picture data into stage sprites and a wired object hierarchy, and supplies templates for
 * the paint blobs, smoke and pools. A picture passes from LoadPictureData through RasterizeStages
 * to BuildPicture, which ForPicture wraps in a template that does the work when called. Textures,
 * sounds and parsed pictures are shared through the PictureArt service of the current runtime, so
 * the functions that use it need a runtime to be current. Sprites are sized in world units by
 * choosing their pixels per unit, which keeps the layout independent of image resolution.
 */
#include "game/scene/pictures/PictureTemplates.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/vector/VectorCanvas.h"
#include "engine/render/vector/VectorPath.h"
#include "game/gameplay/paint/PaintMask.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Audio.h"
#include "game/gameplay/picture/Picture_CompleteBackground.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"
#include "game/gameplay/picture/Picture_Logic.h"
#include "game/gameplay/picture/Picture_Template.h"
#include "game/gameplay/picture/Picture_Visual.h"
#include "game/scene/ArtFiles.h"
#include "game/scene/SceneAudio.h"

namespace Game::Scene::Pictures {

using namespace engine;
using namespace engine::render;
using namespace Game::Gameplay::Picture;
using Game::Gameplay::Paint::PaintMask;
using Game::Gameplay::Paint::Pool;

namespace {

// This has to agree with the 1u << 9 bit in PaintingSceneSetup::MEASURING_LAYERS, or the measuring
// camera would not see the paint. The main view's mask includes the layer too.
constexpr int PAINT_RENDER_LAYER = 9;

// Straight-alpha texture from premultiplied cairo pixels (rows top first).
std::shared_ptr<Texture2D> ToTexture(const vector::PixelBuffer& px) {
    // A size of at least 1 by 1 keeps the texture valid even for an empty buffer.
    auto tex = Texture2D::Create(std::max(1, px.Width), std::max(1, px.Height));
    std::vector<Color32> out(size_t(tex->Width()) * tex->Height());
    for (int y = 0; y < px.Height; ++y) {
        const uint8_t* row = px.At(0, y);
        // The texture's rows run bottom first, so the order is reversed: in a buffer of 4 rows,
        // row 0 is written to row 3.
        Color32* dst = out.data() + size_t(px.Height - 1 - y) * px.Width;
        for (int x = 0; x < px.Width; ++x, row += 4) {
            const uint8_t a = row[3];
            if (a == 0) {
                // A fully transparent pixel has no colour to recover and would divide by zero.
                // White keeps filtered edges from picking up a dark fringe.
                dst[x] = {255, 255, 255, a};
            } else {
                // Undoes the premultiplication: a channel of 64 at alpha 128 becomes 64 * 255 /
                // 128 = 127. The cap at 255 covers a channel that rounding left above its alpha,
                // which would otherwise wrap around in a byte.
                dst[x] = {uint8_t(std::min(255, row[0] * 255 / a)), uint8_t(std::min(255, row[1] * 255 / a)),
                          uint8_t(std::min(255, row[2] * 255 / a)), a};
            }
        }
    }
    tex->SetPixels32(out);
    tex->Apply(true);
    return tex;
}

// A white shape drawn on an alpha canvas, as an alpha-only texture; the canvas's rows
// become the texture's (the canvas is spent).
std::shared_ptr<Texture2D> CoverageTexture(vector::VectorCanvas& canvas) {
    vector::AlphaRows a = canvas.TakeAlpha();
    // When the canvas's row stride is already the texture's own, the buffer is handed over whole;
    // otherwise the rows go in with their stride given, so that padding is not read as pixels.
    if (a.Stride == Texture2D::COVERAGE_STRIDE(a.Width))
        return Texture2D::FromCoverage(a.Width, a.Height, std::move(a.Data));
    return Texture2D::FromCoverage(a.Width, a.Height, a.Data.data(), a.Stride);
}

// Art of the painting pieces, loaded once per runtime; drawn stand-ins when a file is
// missing so that a picture never fails for want of decoration.
struct PictureArt : RuntimeService {
    explicit PictureArt(Runtime&) {}
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    // Keyed by sound name. A null entry records a missing sound.
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    // Parsed pictures, keyed by resource path.
    std::map<std::string, PictureData> pictures;

    std::shared_ptr<Texture2D> Art(const std::string& name, int w, int h, const vector::Paint& fallback) {
        // A reference into a std::map stays valid when other entries are added, so filling the
        // slot later in the function is sound.
        auto& slot = textures[name];
        if (slot) return slot;
        std::string error;
        slot = ArtTexture("Game/Art/" + name, &error);
        if (!slot) {
            Log::Warning("Picture art " + name + " is missing; drawing a plain one. " + error);
            vector::VectorCanvas c(w, h);
            c.Fill(vector::RectPath(0, 0, w, h, w * 0.08, w * 0.08), fallback);
            slot = ToTexture(c.Pixels());
        }
        return slot;
    }
    std::shared_ptr<AudioClip> Clip(const std::string& name) {
        // Looks the name up with find rather than testing the pointer, so that a stored null
        // counts as an answer and a missing sound is neither searched for nor logged again.
        auto it = clips.find(name);
        if (it != clips.end()) return it->second;
        std::shared_ptr<AudioClip> clip;
        auto path = Resources::Resolve("Audio/" + name + ".wav");
        if (!path.empty() && std::filesystem::exists(path)) clip = AudioClip::LoadWav(path);
        if (!clip) Log::Warning("Picture sound " + name + " is missing.");
        return clips[name] = clip;
    }
    // A border-only frame for the mini stencils, in the stage colour by tint.
    std::shared_ptr<Texture2D> Frame() {
        auto& slot = textures["#frame"];
        if (slot) return slot;
        // 128 by 166 is close to the canvas's 50 : 65 aspect.
        const int w = 128, h = 166;
        vector::VectorCanvas c(w, h, vector::CanvasFormat::Alpha);
        vector::Rgba8 white{255, 255, 255, 255};
        // The path is inset by 5 pixels and the 8 pixel stroke reaches 4 to each side of it, so
        // the outer edge stays 1 pixel inside the texture and is not cut off.
        c.Stroke(vector::RectPath(5, 5, w - 10, h - 10, 10, 10), vector::Paint(white), 8);
        c.Fill(vector::CirclePath(w / 2.0, 9, 7), vector::Paint(white));
        slot = CoverageTexture(c);
        return slot;
    }
    // The number labels' round badge, in the label colour by tint. Its coverage is drawn
    // once (drawing it per label was a sixth of a spawn) and copied into a texture of each
    // label's own: the renderer draws labels sharing one texture a unit differently here
    // and there, and the look stays as it was.
    std::shared_ptr<Sprite> Badge() {
        constexpr int SIZE = 64;
        // Empty data means that the badge has not been drawn yet in this runtime.
        if (badgeRows.Data.empty()) {
            vector::VectorCanvas c(SIZE, SIZE, vector::CanvasFormat::Alpha);
            c.Fill(vector::CirclePath(32, 32, 30), vector::Paint(vector::Rgba8{255, 255, 255, 255}));
            badgeRows = c.TakeAlpha();
        }
        // Passing the pointer and stride, instead of moving the rows in, leaves badgeRows intact
        // for the next label. The whole sprite is 2.6 units wide, the disc itself 60 / 64 of that,
        // about 2.4.
        return Sprite::Create(Texture2D::FromCoverage(SIZE, SIZE, badgeRows.Data.data(), badgeRows.Stride),
                              Vector2{0.5f, 0.5f}, SIZE / 2.6f);
    }
    // The badge's coverage, kept for the life of the service as the source of each label's
    // texture.
    vector::AlphaRows badgeRows;
};

// The cache belongs to the current runtime, so art loaded under one runtime is not reused by
// another.
PictureArt& Art() { return Runtime::Current()->GetService<PictureArt>(); }

// Picks the pixels per unit that make the texture span worldWidth, with the pivot in its middle;
// the height follows from the image's aspect. A 128 pixel blob at 1.66 units gets about 77 pixels
// per unit.
std::shared_ptr<Sprite> SpriteOfWorldWidth(std::shared_ptr<Texture2D> tex, float worldWidth) {
    const float ppu = float(tex->Width()) / worldWidth;
    return Sprite::Create(std::move(tex), Vector2{0.5f, 0.5f}, ppu);
}

std::shared_ptr<Sprite> CanvasSheet() {
    return SpriteOfWorldWidth(Art().Art("CanvasSheet", 1071, 1392, vector::Paint(vector::Rgba8{217, 226, 232, 255})),
                              PictureTemplates::CANVAS_WIDTH);
}

// Creates a child centred on its parent, so that the picture's parts share one origin.
GameObject* Part(const char* name, Transform* parent) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    return go;
}

// The number label: a dark badge with the stage number in white.
GameObject* MakeLabel() {
    // Badge and text share a sorting layer, with orders 99 and 100, so the number is drawn over
    // its badge.
    auto* go = GameObject::Create("NumberLabel");
    auto* badgeGo = GameObject::Create("Badge", go->GetTransform());
    auto* badge = badgeGo->AddComponent<SpriteRenderer>();
    badge->SetSprite(Art().Badge());
    badge->SetColor(Color(0.29f, 0.23f, 0.21f, 1));
    badge->SetSortingLayerName("MiniTemplates_00");
    badge->SetSortingOrder(99);
    auto* textGo = GameObject::Create("Text", go->GetTransform());
    auto* text = textGo->AddComponent<TextRenderer>();
    text->SetBoxSize({3.0f, 2.0f});
    text->SetStyle({"League Spartan Bold", 1.8f, Color::White()});
    text->SetSortingLayerName("MiniTemplates_00");
    text->SetSortingOrder(100);
    go->SetActive(false);  // shown when its mini stencil is selected
    return go;
}

// Emits a single burst: the rate over time is zero and 30 stars leave at time 0. They fly out from
// a circle, are pulled down by gravity and fade to nothing within 1.2 s at the latest. Each call
// makes a new object.
GameObject* MakeStars() {
    auto* go = GameObject::Create("Stars");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = {0.6f, 1.2f};
    ps->startSpeed = {4.0f, 9.0f};
    ps->startSize = {0.4f, 0.9f};
    ps->gravityModifier = 0.6f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 30}};
    ps->shape.type = ParticleShapeType::Circle;
    ps->shape.radius = 1.5f;
    ps->endAlpha = 0;
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    r->SetSprite(SpriteOfWorldWidth(Art().Art("Star", 128, 128, vector::Paint(vector::Rgba8{255, 216, 107, 255})), 1));
    r->SetSortingLayerName("Template_RemoveAnim");
    r->SetSortingOrder(40);
    return go;
}

}  // namespace

std::shared_ptr<Sprite> PictureTemplates::CanvasSheetSprite() { return CanvasSheet(); }

// An orthographic camera shows twice its half height over the full screen height, so this ratio
// maps one texture pixel to one screen pixel. A height of 2436 is assumed while the screen reports
// none. The result follows the screen, so sprites rasterised before a resize keep the old density.
float PictureTemplates::CanvasPixelsPerUnit() {
    const int h = Screen::Height() > 0 ? Screen::Height() : 2436;
    return float(h) / (2 * CAMERA_HALF_HEIGHT);
}

// Answers from the cache when it can. Only successful loads are stored, so a failed picture is
// read again on the next call. The caller gets its own copy and may change it without touching the
// cache.
bool PictureTemplates::LoadPictureData(const std::string& pictureId, PictureData& out, std::string& error) {
    auto& cache = Art().pictures;
    const std::string path = PictureFile::ResourcePath(pictureId);
    if (auto it = cache.find(path); it != cache.end()) {
        out = it->second;
        return true;
    }
    if (!PictureFile::Load(path, out, error)) return false;
    cache[path] = out;
    return true;
}

// Scales each stage's paths to pixels, fills them into a canvas just big enough for the shape, and
// sets the pivot so that all stages line up when placed at the same position. Stages that fail are
// left out and the later ones move up, so an index into the result can differ from the index in
// data.Stages, which is the one used in the log.
std::vector<PictureStage> PictureTemplates::RasterizeStages(const PictureData& data, float ppu) {
    std::vector<PictureStage> stages;
    // One factor serves both axes, which keeps the picture's proportions. If the canvas is to be
    // 800 pixels wide and the data is 400 units wide, the scale is 2.
    const double scale = double(CANVAS_WIDTH) * ppu / data.CanvasWidth;  // canvas units -> pixels
    const double cw = data.CanvasWidth * scale, ch = data.CanvasHeight * scale;
    for (size_t i = 0; i < data.Stages.size(); ++i) {
        const auto& st = data.Stages[i];
        std::vector<std::pair<vector::VectorPath, bool>> paths;
        vector::Bounds bounds;
        // One unreadable path drops the whole stage, rather than leaving a shape with a piece
        // missing.
        bool ok = true;
        for (const auto& [d, evenOdd] : st.Paths) {
            vector::VectorPath p;
            std::string error;
            if (!vector::ParsePathData(d, p, error)) {
                Log::Error("Picture " + data.Name + " stage " + std::to_string(i) + ": " + error);
                ok = false;
                break;
            }
            p.Transform(vector::Affine::Scale(scale, scale));
            // The bounds are gathered after scaling, so they are already in pixels.
            bounds.Add(vector::FillBounds(p));
            paths.emplace_back(std::move(p), evenOdd);
        }
        // A parse failure has been logged above, so only the stage with no shape is logged here.
        if (!ok || paths.empty() || bounds.Empty()) {
            if (ok) Log::Error("Picture " + data.Name + " stage " + std::to_string(i) + " has no shape.");
            continue;
        }
        // Only the shape's own box is rasterised; the pivot puts it where it lies on the canvas.
        const int x0 = std::max(0, int(std::floor(bounds.MinX)) - 1);
        // The box gets a spare pixel on each side for soft edges and is then clipped to the
        // canvas. Bounds from 10.3 to 20.2 give 9 to 22, while a minimum of -4 gives 0.
        const int y0 = std::max(0, int(std::floor(bounds.MinY)) - 1);
        const int x1 = std::min(int(std::ceil(cw)), int(std::ceil(bounds.MaxX)) + 1);
        const int y1 = std::min(int(std::ceil(ch)), int(std::ceil(bounds.MaxY)) + 1);
        // A shape lying wholly off the canvas leaves an empty box and is skipped without a log
        // entry.
        if (x1 <= x0 || y1 <= y0) continue;
        // Coverage only: the stage is drawn tinted and used as a mask.
        vector::VectorCanvas canvas(x1 - x0, y1 - y0, vector::CanvasFormat::Alpha);
        // Moves the box's corner to the canvas origin; without it the shape would be drawn off the
        // cropped canvas.
        canvas.SetTransform(vector::Affine::Translate(-x0, -y0));
        for (const auto& [p, evenOdd] : paths)
            canvas.Fill(p, vector::Paint(vector::Rgba8{255, 255, 255, 255}),
                        evenOdd ? vector::FillRule::EvenOdd : vector::FillRule::NonZero);
        auto tex = CoverageTexture(canvas);
        const float w = float(x1 - x0), h = float(y1 - y0);
        // The pivot is the canvas centre measured in box sizes, and is often outside 0 to 1. On an
        // 800 pixel wide canvas, a box from 600 to 700 gets (400 - 600) / 100 = -2, two box widths
        // to its left. Path data has y pointing down and pivots have it pointing up, so the
        // vertical part is measured from the bottom edge y1.
        const Vector2 pivot{float((cw / 2 - x0) / w), float((y1 - ch / 2) / h)};
        PictureStage stage;
        stage.Sprite = Sprite::Create(tex, pivot, ppu);
        stage.Color = st.Color;
        stage.ExtraColorType = st.ExtraColorType;
        stages.push_back(std::move(stage));
    }
    return stages;
}

// Fills the controller's fields and attaches its parts, lets CreatePicture build the contents from
// them, and then connects the mini stencils it produced. Data without stages still gives a
// complete hierarchy with an empty stage list.
GameObject* PictureTemplates::BuildPicture(const PictureData& data) {
    auto* root = GameObject::Create("Picture_" + data.Name);
    auto* pc = root->AddComponent<PictureController>();
    pc->_stages = RasterizeStages(data, CanvasPixelsPerUnit());
    pc->_canvasSprite = CanvasSheet();
    // The frame is 1.08 / 2.75, about 0.39, of the canvas width.
    pc->_frameSprite = SpriteOfWorldWidth(Art().Frame(), CANVAS_WIDTH * 1.08f / 2.75f);
    pc->_backgroundSprite = SpriteOfWorldWidth(
        Art().Art("FinishBackground", 512, 512, vector::Paint(vector::Rgba8{255, 255, 255, 255})), CANVAS_WIDTH * 1.5f);
    Color bg{1, 0.85f, 0.42f, 1};
    Color::FromHex("#ffd86b", bg);
    pc->_backgroundColor = bg;
    // The function itself is stored, not its result, so stars are created only when the controller
    // calls it. MakeLabel is handed to the frame in the same way.
    pc->_starsParticle = MakeStars;

    Transform* t = root->GetTransform();
    auto* background = Part("Picture_CompleteBackground", t)->AddComponent<Picture_CompleteBackground>();
    // A z of 1 places the background further from a camera that looks from negative z, as the
    // demo's main camera does.
    background->GetTransform()->SetLocalPosition({0, 0, 1});
    pc->_picture_CompleteBackground.Reset(background);
    pc->_picture_Visual.Reset(Part("Picture_Visual", t)->AddComponent<Picture_Visual>());
    pc->_picture_Logic.Reset(Part("Picture_Logic", t)->AddComponent<Picture_Logic>());
    pc->_picture_Template.Reset(Part("Picture_Template", t)->AddComponent<Picture_Template>());
    auto* frame = Part("Picture_Frame", t)->AddComponent<Picture_Frame>();
    frame->_textCanvasTemplate = MakeLabel;
    pc->_picture_Frame.Reset(frame);
    GameObject* audioGo = Part("Picture_Audio", t);
    auto* audio = audioGo->AddComponent<Picture_Audio>();
    audio->_audioSource.Reset(AddSfxSource(audioGo));
    audio->_stageCompletedClip = Art().Clip("StageCompleted");
    audio->_pictureCompletedClip = Art().Clip("PictureCompleted");
    audio->_templateBedOnEaselClip = Art().Clip("StencilLanded");
    pc->_picture_Audio.Reset(audio);

    // CreatePicture needs the stages, sprites and part references set above, and the loop below
    // needs the children it makes, so it has to stay between the two.
    pc->CreatePicture();

    // The references of each mini stencil, as the template would hold them.
    for (Transform* child : frame->GetTransform()->Children()) {
        // Children without this component are not mini stencils and are passed over.
        auto* stage = child->GetGameObject()->GetComponent<Picture_Frame_Stage>();
        if (!stage) continue;
        // The paths here and below must match the names given to the mini stencil's children; a
        // name that is not found leaves that reference unset, without an error.
        if (Transform* s = child->Find("Template/Template_SpriteRenderer"))
            stage->_templateSpriteRenderer.Reset(s->GetGameObject()->GetComponent<SpriteRenderer>());
        if (Transform* h = child->Find("Template/Template_Hole")) {
            auto* fill = h->GetGameObject()->GetComponent<SpriteRenderer>();
            stage->_templateMask.Reset(fill);
            // The sibling index serves as the stage index, so the mini stencils must stand in
            // stage order from the frame's first child on. The bounds test keeps an extra child
            // from reading past the stages.
            const int i = child->GetSiblingIndex();
            if (fill && i < int(pc->_stages.size())) fill->SetColor(pc->_stages[size_t(i)].Color);
        }
        if (Transform* f = child->Find("Frame/Frame_GO"))
            stage->_frame.Reset(f->GetGameObject()->GetComponent<SpriteRenderer>());
        if (Transform* l = child->Find("Frame/NumberLabel")) stage->_canvas.Reset(l->GetGameObject());
    }
    return root;
}

// Nothing is read here: the picture is loaded each time the template is called. The id is captured
// by value because the template outlives this call.
ObjectTemplate PictureTemplates::ForPicture(const std::string& pictureId) {
    return [pictureId]() -> GameObject* {
        PictureData data;
        std::string error;
        if (!LoadPictureData(pictureId, data, error)) {
            Log::Error("Couldn't load the picture " + pictureId + ": " + error);
            // A failed load may have filled part of the data, so it is reset. The result is a
            // picture named after the id with no stages, which callers can recognise by its empty
            // stage list.
            data = PictureData{};
            data.Name = pictureId;
        }
        return BuildPicture(data);
    };
}

// Each call builds a blob with two uses of one sprite: a renderer for the paint and a mask for the
// pattern. Sharing the sprite gives both the same outline.
ObjectTemplate PictureTemplates::PaintBlob() {
    return []() -> GameObject* {
        auto blob = SpriteOfWorldWidth(
            Art().Art("PaintBlob", 128, 128, vector::Paint(vector::Rgba8{255, 255, 255, 255})), BLOB_WORLD_SIZE);
        auto* root = GameObject::Create("PaintMask");
        root->SetLayer(PAINT_RENDER_LAYER);
        auto* mask = root->AddComponent<PaintMask>();
        auto* rGo = GameObject::Create("Renderer", root->GetTransform());
        // The layer is set on the root and on both children, since the cameras choose what they
        // draw by layer.
        rGo->SetLayer(PAINT_RENDER_LAYER);
        auto* r = rGo->AddComponent<SpriteRenderer>();
        r->SetSprite(blob);
        r->SetSortingLayerName("PaintMask");
        r->SetSortingOrder(0);
        // Paint shows only where a sprite mask covers it, which confines the spray to the
        // stencil's hole.
        r->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        mask->_renderer.Reset(r);
        auto* mGo = GameObject::Create("ExtraColorMask", root->GetTransform());
        mGo->SetLayer(PAINT_RENDER_LAYER);
        auto* m = mGo->AddComponent<SpriteMask>();
        m->SetSprite(blob);
        // The custom range limits this mask to the "Picture" sorting layer, orders -1 to 10000.
        // Without it the blob's mask would also act on paint, which sorts in the "PaintMask"
        // layer, and uncover it outside the hole.
        m->SetCustomRangeActive(true);
        m->SetBackRange("Picture", -1);
        m->SetFrontRange("Picture", 10000);
        // The mask starts switched off, and PaintMask gets a reference to it so that it can be
        // turned on for a pattern.
        mGo->SetActive(false);
        mask->_extraColorMask.Reset(mGo);
        return root;
    };
}

// Gives a one-off puff: 4 particles at time 0 and none after, gone within 0.7 s, growing to an end
// size of 1.6 while fading out.
ObjectTemplate PictureTemplates::SpraySmoke() {
    return []() -> GameObject* {
        auto* go = GameObject::Create("SpraySmoke");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 0.6f;
        ps->startLifetime = {0.4f, 0.7f};
        ps->startSpeed = {0.5f, 1.5f};
        ps->startSize = {0.8f, 1.4f};
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0.0f, 4}};
        ps->shape.type = ParticleShapeType::Circle;
        ps->shape.radius = 0.3f;
        ps->endAlpha = 0;
        ps->endSize = 1.6f;
        auto* r = go->AddComponent<ParticleSystemRenderer>();
        r->SetSprite(
            SpriteOfWorldWidth(Art().Art("SmokePuff", 128, 128, vector::Paint(vector::Rgba8{255, 255, 255, 160})), 1));
        r->SetSortingLayerName("Template_RemoveAnim");
        // Order 30 puts smoke below the stars, which use 40 in the same sorting layer.
        r->SetSortingOrder(30);
        return go;
    };
}

// Makes new pool records on each call, so a caller may alter them freely.
// PaintingSceneSetup::Install finds the smoke pool by its tag and swaps the template before the
// pooler is activated.
std::vector<std::shared_ptr<Pool>> PictureTemplates::Pools(int paintSize, int smokeSize) {
    auto paint = std::make_shared<Pool>();
    paint->Tag = Gameplay::Paint::ObjectPooler::PAINT_MASK_TAG;
    paint->ObjectTemplate = PaintBlob();
    paint->Size = paintSize;
    auto smoke = std::make_shared<Pool>();
    smoke->Tag = Gameplay::Paint::ObjectPooler::SPRAY_SMOKE_TAG;
    smoke->ObjectTemplate = SpraySmoke();
    smoke->Size = smokeSize;
    return {paint, smoke};
}

}  // namespace Game::Scene::Pictures
