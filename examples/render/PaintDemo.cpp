/*
 * Builds a spray-painting scene from textures drawn with cairo, then runs it frame by frame.
 * Object layers decide which of the two cameras sees an object, while sorting layers and mask
 * ranges decide what covers or cuts what. Update moves the can, adds a blob and from time to time
 * has MeasureGreen count how much of a hidden green shape is still uncovered. UpdateOverlay turns
 * the first and latest counts into the painted share. The first count has to be taken before any
 * blob exists, or the share would start from a shape already partly covered.
 */
#include "examples/render/PaintDemo.h"

#include <cairo.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/TextRenderer.h"

namespace engine::render {
namespace {

// Half the visible height in world units; Build derives the pixels per unit from it, so textures
// match the screen one to one.
constexpr float CAMERA_HALF_HEIGHT = 12.18f;
// Object layers, used as bit positions in the cameras' culling masks; they are separate from the
// named sorting layers.
constexpr int LOGIC_LAYER = 8, PAINT_LAYER = 9, SHEET_LAYER = 10, PAINT_MASK_LAYER = 12;

// A texture drawn with cairo (y down, pixels).
std::shared_ptr<Texture2D> Paint(int w, int h, const std::function<void(cairo_t*)>& draw) {
    // Sizes come from truncated products and may reach 0 on a tiny screen, so at least one pixel
    // is kept.
    w = std::max(1, w);
    h = std::max(1, h);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; the pixels may be read directly only after a flush.
    cairo_surface_flush(s);
    const uint32_t* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes and may include row padding, so rows are stepped by stride / 4 pixels
    // and not by w.
    int stride = cairo_image_surface_get_stride(s) / 4;
    std::vector<Color32> px(size_t(w) * h);
    // Cairo's first row is the top one and the texture's first row the bottom one, so rows are
    // flipped: with h = 4, row 0 goes to row 3. Cairo also stores colour multiplied by alpha,
    // which is undone here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(h - 1 - y) * w + x] = Unpremultiply(data[size_t(y) * stride + x]);
    cairo_surface_destroy(s);
    auto t = Texture2D::Create(w, h);
    t->SetPixels32(px);
    t->Apply();
    return t;
}

// Adds the path only; the caller fills or strokes it. Four quarter arcs run from the top right
// corner round to the top left, and cairo joins them with the straight sides. The new sub-path
// keeps a line from being drawn from the previous point. The radius should not exceed half the
// shorter side, or the arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A heart filling a w x h box.
void Heart(cairo_t* cr, double w, double h) {
    // Starts at the bottom tip, goes up the left side to the notch at 0.24 h, and mirrors the same
    // curves down the right side.
    cairo_move_to(cr, w * 0.5, h * 0.96);
    cairo_curve_to(cr, w * 0.1, h * 0.68, w * -0.02, h * 0.38, w * 0.14, h * 0.16);
    cairo_curve_to(cr, w * 0.28, h * -0.02, w * 0.46, h * 0.08, w * 0.5, h * 0.24);
    cairo_curve_to(cr, w * 0.54, h * 0.08, w * 0.72, h * -0.02, w * 0.86, h * 0.16);
    cairo_curve_to(cr, w * 1.02, h * 0.38, w * 0.9, h * 0.68, w * 0.5, h * 0.96);
    cairo_close_path(cr);
}

// The position is set after parenting and is a world position: the stencil's hole gets the same
// shapePos as the parentless LogicShape.
GameObject* MakeObject(const char* name, int layer, Vector3 pos, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(pos);
    return go;
}

SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<Sprite> sprite, const char* layer, int order,
                          Color color = Color::White(), SpriteMaskInteraction m = SpriteMaskInteraction::None) {
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(std::move(sprite));
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
    sr->SetColor(color);
    sr->SetMaskInteraction(m);
    return sr;
}

// Slow at both ends and fast in the middle: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives
// 0.9375.
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }

// Grows a blob to its target scale over 0.3 s, then removes itself.
class BlobGrow : public Behaviour {
public:
    // Final scale; SpawnBlob sets it right after adding the component.
    float target = 1;
    float elapsed = 0;

protected:
    void Update() override {
        elapsed += Time::DeltaTime();
        // Capped at 1, so the last step lands exactly on the target however long the frame was.
        // After 0.15 s t is 0.5 and the blob has half its target scale.
        float t = std::min(1.0f, elapsed / 0.3f);
        float s = target * InOutCubic(t);
        GetTransform()->SetLocalScale({s, s, 1});
        // Ends the updates of a grown blob, which keeps its scale.
        if (t >= 1) SetEnabled(false);
    }
};

}  // namespace

void PaintDemo::RegisterScene() {
    Runtime::RegisterScene("RenderDemo", [](Runtime&) { Build({}); });
}

// Textures are sized for the screen height at the time of the call and are not redrawn on a later
// resize. The sorting layers are added first because sprites and mask ranges refer to them by
// name.
PaintDemo* PaintDemo::Build(const Settings& settings) {
    // The demo's own drawing bands, bottom to top (the engine knows only "Default").
    for (const char* layer : {"Picture", "Template", "PaintMask", "Template_RemoveAnim"}) SortingLayer::Add(layer);
    // Seeded before the first draw, so the same seed and settings give the same starting blobs.
    Random::InitState(settings.seed);
    // A screen 1920 pixels high gives 1920 / 24.36, about 78.8 pixels per unit, which makes the
    // canvas 844 x 1097 pixels.
    const float ppu = float(Screen::Height()) / (2 * CAMERA_HALF_HEIGHT);
    auto* root = GameObject::Create("PaintDemo");
    auto* demo = root->AddComponent<PaintDemo>();
    demo->_settings = settings;
    demo->_ppu = ppu;
    demo->_canvasCenter = {0, 0.9f};
    const Vector2 c = demo->_canvasCenter, size = demo->_canvasSize;
    const int cw = int(std::lround(size.x * ppu)), ch = int(std::lround(size.y * ppu));

    // Cameras.
    auto* camGo = MakeObject("Main Camera", 0, {0, 0, -10});
    camGo->tag = "MainCamera";
    demo->_main = camGo->AddComponent<Camera>();
    demo->_main->SetOrthographicSize(CAMERA_HALF_HEIGHT);
    demo->_main->backgroundColor = Color(0.98f, 0.92f, 0.84f, 1);
    // Without the logic layer, so the green measuring shape never shows on the screen.
    demo->_main->cullingMask = ~((1u << LOGIC_LAYER) | (1u << 11) | (1u << 13));
    auto* measureGo = MakeObject("Measure Camera", 0, {c.x, c.y, -10});
    demo->_measure = measureGo->AddComponent<Camera>();
    // Frames the canvas from top to bottom; the 50 x 65 target has nearly the same proportions as
    // 10.708 x 13.92, so its width fits too.
    demo->_measure->SetOrthographicSize(size.y / 2);
    demo->_measure->backgroundColor = Color::Black();
    // The paint's own mask must be seen too: blobs are visible only inside it.
    demo->_measure->cullingMask = (1u << LOGIC_LAYER) | (1u << PAINT_LAYER) | (1u << PAINT_MASK_LAYER);
    // Kept out of the normal frame; it renders only when MeasureGreen calls it.
    demo->_measure->SetEnabled(false);

    // Easel and canvas.
    auto easel = Paint(int(cw * 1.16f), int(ch * 1.1f), [&](cairo_t* cr) {
        double w = cw * 1.16, h = ch * 1.1;
        RoundedRect(cr, 0, 0, w, h, w * 0.04);
        cairo_set_source_rgb(cr, 0.55, 0.36, 0.22);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.42, 0.26, 0.15);
        cairo_set_line_width(cr, w * 0.012);
        cairo_stroke(cr);
    });
    AddSprite(MakeObject("Easel", 0, {c.x, c.y - 0.1f, 0}), Sprite::Create(easel, {0.5f, 0.5f}, ppu), "Default", 0);
    auto canvas = Paint(cw, ch, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    auto canvasSprite = Sprite::Create(canvas, {0.5f, 0.5f}, ppu);
    // Order -10 keeps the white canvas below the leaf, which is on the same sorting layer at order
    // 0.
    AddSprite(MakeObject("Canvas", 0, {c.x, c.y, 0}), canvasSprite, "Picture", -10);

    // A finished stage: a leaf in its colour.
    auto leaf = Paint(int(cw * 0.4f), int(ch * 0.22f), [&](cairo_t* cr) {
        double w = cw * 0.4, h = ch * 0.22;
        cairo_move_to(cr, w * 0.02, h * 0.9);
        cairo_curve_to(cr, w * 0.2, h * 0.0, w * 0.8, h * 0.0, w * 0.98, h * 0.1);
        cairo_curve_to(cr, w * 0.8, h * 0.9, w * 0.3, h * 1.0, w * 0.02, h * 0.9);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    AddSprite(MakeObject("Stage_Leaf", 0, {c.x + 2.4f, c.y - 4.6f, 0}), Sprite::Create(leaf, {0.5f, 0.5f}, ppu),
              "Picture", 0, Color(0.30f, 0.69f, 0.39f, 1));

    // The current stage's shape: hole of the stencil, limit of the paint, logic shape.
    const int hw = int(cw * 0.78f), hh = int(ch * 0.56f);
    auto heart = Paint(hw, hh, [&](cairo_t* cr) {
        Heart(cr, hw, hh);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    // One sprite serves the hole, the paint limit and the measured shape, so the three outlines
    // agree.
    auto shape = Sprite::Create(heart, {0.5f, 0.5f}, ppu);
    const Vector3 shapePos{c.x, c.y + 1.2f, 0};
    auto* stage = MakeObject("Stage_00", 0, {c.x, c.y, 0});
    auto* outTemplate = MakeObject("OutTemplate", 0, {c.x, c.y, 0}, stage->GetTransform());
    auto sheet = Paint(cw, ch, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.80, 0.86, 0.92);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        // Each stripe moves ch pixels left on its way down, so starts continue past the right edge
        // to cw + ch to reach the bottom right corner. A canvas 844 wide has a stripe every 35
        // pixels.
        for (int i = -ch; i < cw + ch; i += std::max(8, cw / 24)) {
            cairo_move_to(cr, i, 0);
            cairo_line_to(cr, i - ch, ch);
        }
        cairo_set_line_width(cr, std::max(1.0, cw / 160.0));
        cairo_stroke(cr);
    });
    AddSprite(MakeObject("OutTemplate_SpriteRenderer", SHEET_LAYER, {c.x, c.y, 0}, outTemplate->GetTransform()),
              Sprite::Create(sheet, {0.5f, 0.5f}, ppu), "Template", 0, Color::White(),
              SpriteMaskInteraction::VisibleOutsideMask);
    auto* hole =
        MakeObject("OutTemplate_Hole", SHEET_LAYER, shapePos, outTemplate->GetTransform())->AddComponent<SpriteMask>();
    hole->SetSprite(shape);
    // The range ends at Template 0, where the sheet lies, so this mask cuts the sheet and leaves
    // the paint above it alone.
    hole->SetCustomRangeActive(true);
    hole->SetBackRange("Picture", 0);
    hole->SetFrontRange("Template", 0);
    auto* debond =
        MakeObject("DebondMask", PAINT_MASK_LAYER, shapePos, stage->GetTransform())->AddComponent<SpriteMask>();
    debond->SetSprite(shape);
    // This range ends at PaintMask 0, the place SpawnBlob gives each blob. Moving the blobs to
    // another layer or order means moving this end with them.
    debond->SetCustomRangeActive(true);
    debond->SetBackRange("Template", 0);
    debond->SetFrontRange("PaintMask", 0);
    // Pure green and below the PaintMask layer, so blobs cover it and each covered pixel drops out
    // of the count.
    AddSprite(MakeObject("LogicShape", LOGIC_LAYER, shapePos), shape, "Picture", 0, Color(0, 1, 0, 1));

    // Paint blobs: a soft round disc, white with alpha, tinted by the stage colour (as in
    // the game: opaque core, feathered rim).
    const int bs = std::max(8, int(std::lround(1.66f * ppu)));
    auto blob = Paint(bs, bs, [&](cairo_t* cr) {
        // A radius of 0.48 leaves a small empty margin, so the soft rim is not cut off at the
        // texture's edge. The disc is opaque out to 62% of the radius and then fades to nothing.
        const double c = bs / 2.0, r = bs * 0.48;
        cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.62, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 150 / 255.0);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, c, c, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    demo->_blobSprite = Sprite::Create(blob, {0.5f, 0.5f}, ppu);
    demo->_blobRoot = GameObject::Create("PaintMask");
    // Without animation the blobs are there at once; otherwise they come after the first
    // measurement, which needs the scene's renderers enabled.
    if (!settings.animate)
        for (int i = 0; i < settings.initialBlobs; ++i) demo->SpawnBlob(demo->RandomPaintPoint(), true);

    // The spray can.
    const int canW = int(1.6f * ppu), canH = int(3.4f * ppu);
    auto can = Paint(canW, canH, [&](cairo_t* cr) {
        double w = canW, h = canH;
        RoundedRect(cr, w * 0.12, h * 0.22, w * 0.76, h * 0.76, w * 0.16);
        cairo_set_source_rgb(cr, 0.93, 0.27, 0.38);
        cairo_fill(cr);
        RoundedRect(cr, w * 0.12, h * 0.40, w * 0.76, h * 0.30, w * 0.04);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        RoundedRect(cr, w * 0.3, h * 0.06, w * 0.4, h * 0.18, w * 0.08);
        cairo_set_source_rgb(cr, 0.25, 0.27, 0.32);
        cairo_fill(cr);
        RoundedRect(cr, w * 0.42, h * 0.0, w * 0.16, h * 0.08, w * 0.04);
        cairo_fill(cr);
    });
    demo->_can = MakeObject("SprayCan", 0, {c.x, c.y - 3, 0});
    // The pivot at the top centre puts the object's position at the nozzle, so the tilt in Update
    // swings the body and leaves the nozzle in place.
    AddSprite(demo->_can, Sprite::Create(can, {0.5f, 1.0f}, ppu), "Template_RemoveAnim", 50);

    // A world-space label under the easel.
    auto* label = MakeObject("Label", 0, {c.x, c.y - size.y / 2 - 1.3f, 0})->AddComponent<TextRenderer>();
    label->SetBoxSize({10, 1.2f});
    label->SetStyle({"League Spartan Bold", 0.9f, Color(0.35f, 0.22f, 0.14f, 1)});
    label->SetText("Spray inside the heart!");
    label->SetSortingLayerName("Template_RemoveAnim");

    // Overlay: a top panel with the level, a stage bar.
    const int W = Screen::Width(), H = Screen::Height();
    const int panelW = int(W * 0.92f), panelH = int(H * 0.075f);
    demo->_panel = Paint(panelW, panelH, [&](cairo_t* cr) {
        RoundedRect(cr, 0, 0, panelW, panelH, panelH * 0.45);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
        cairo_fill(cr);
    });
    demo->_overlay = RenderSystem::Get().CreateOverlay(0);
    // Needs the panel and overlay made just above. Without animation Update returns early, so this
    // call is what fills the overlay.
    demo->UpdateOverlay();
    return demo;
}

// Rebuilds the whole list on each call, since the bar and its text change. The share is the part
// of the first green count that has gone: 2000 at first and 500 now gives 0.75, shown as 75%. It
// stays 0 before a measurement, and also when the first count is 0, which avoids a division by
// zero.
void PaintDemo::UpdateOverlay() {
    const float W = float(Screen::Width()), H = float(Screen::Height());
    DrawList& dl = _overlay->List();
    dl.Clear();
    const float pw = float(_panel->Width()), ph = float(_panel->Height());
    const float px = (W - pw) / 2, py = H - ph - H * 0.02f;
    dl.AddTexture(_panel, {0, 0, pw, ph}, Affine2D::Translate(px, py) * Affine2D::Scale(pw, ph));
    TextStyle title{"League Spartan Bold", ph * 0.5f, Color(0.35f, 0.22f, 0.14f, 1), TextAlignH::Left};
    dl.AddText("Level 12", title, {px + ph * 0.5f, py, pw * 0.4f, ph});
    // Stage bar: painted share of the current stage.
    float share = (_firstGreen > 0 && _lastGreen >= 0) ? 1.0f - float(_lastGreen) / float(_firstGreen) : 0.0f;
    const float bx = px + pw * 0.45f, bw = pw * 0.5f, bh = ph * 0.28f, by = py + (ph - bh) / 2;
    dl.AddRect({bx, by, bw, bh}, Color(0.88f, 0.84f, 0.80f, 1));
    dl.AddRect({bx, by, bw * share, bh}, _paint);
    TextStyle small{"Quicksand Bold", ph * 0.32f, Color(0.2f, 0.2f, 0.2f, 1)};
    char text[32];
    std::snprintf(text, sizeof text, "%d%%", int(std::lround(share * 100)));
    // Screen y points up, so this box lies under the bar, ending 0.2 bar heights below it.
    dl.AddText(text, small, {bx, by - bh * 1.6f, bw, bh * 1.4f});
}

Vector2 PaintDemo::RandomPaintPoint() {
    // Around the heart, spilling over the stencil a little.
    Vector2 c = _canvasCenter + Vector2(0, 1.2f);
    // The heart reaches about 4.18 units sideways and 3.9 up and down from this centre, so these
    // ranges go slightly beyond it. Braces evaluate left to right, so x is always drawn before y.
    return {c.x + Random::Range(-4.6f, 4.6f), c.y + Random::Range(-4.2f, 4.2f)};
}

// Takes two random draws whether or not the blob is grown, so both kinds advance the sequence
// alike.
SpriteRenderer* PaintDemo::SpawnBlob(Vector2 position, bool grown) {
    auto* go = MakeObject("Blob", PAINT_LAYER, {position.x, position.y, 0}, _blobRoot->GetTransform());
    // A round blob takes no turn (it would show nothing but cost a transform of its own);
    // the turn is still drawn to keep the random sequence.
    (void)Random::Range(0.0f, 180.0f);
    float target = Random::Range(0.9f, 1.35f);
    auto* sr = AddSprite(go, _blobSprite, "PaintMask", 0, _paint, SpriteMaskInteraction::VisibleInsideMask);
    if (grown) {
        go->GetTransform()->SetLocalScale({target, target, 1});
    } else {
        // Starts at zero so that the blob cannot appear at full size before BlobGrow first updates
        // it.
        go->GetTransform()->SetLocalScale({0, 0, 1});
        go->AddComponent<BlobGrow>()->target = target;
    }
    // Kept in order of creation; TrimBlobs relies on the newest being last.
    _blobs.push_back(sr);
    return sr;
}

// The index wraps round, so 5 among 3 blobs means blob 2; with no blobs nothing happens. The list
// keeps its length and order.
void PaintDemo::RespawnBlob(int i, Vector2 position) {
    if (_blobs.empty()) return;
    GameObject* go = _blobs[size_t(i) % _blobs.size()]->GetGameObject();
    // Switched off while it is changed and on again at the end; re-entering the scene is what puts
    // it on top, which a plain move would not do.
    go->SetActive(false);
    go->GetTransform()->SetPosition({position.x, position.y, 0});
    (void)Random::Range(0.0f, 180.0f);  // no turn, as in SpawnBlob
    float s = Random::Range(0.9f, 1.35f);
    go->GetTransform()->SetLocalScale({s, s, 1});
    go->SetActive(true);
}

// A negative count is treated as 0, and a count above the current number changes nothing.
void PaintDemo::TrimBlobs(int count) {
    while (int(_blobs.size()) > std::max(0, count)) {
        // The object is reached through the last entry, so it is destroyed before that entry is
        // popped.
        Runtime::Current()->DestroyImmediate(_blobs.back()->GetGameObject());
        _blobs.pop_back();
    }
}

void PaintDemo::MoveCan(Vector2 position) { _can->GetTransform()->SetPosition({position.x, position.y, 0}); }
Vector2 PaintDemo::CanPosition() const {
    Vector3 p = _can->GetTransform()->Position();
    return {p.x, p.y};
}

// The result lies between 0 and 3250, the number of pixels in the 50 x 65 target.
int PaintDemo::MeasureGreen() {
    auto rt = RenderTexture::GetTemporary(50, 65, 16);
    _measure->SetTargetTexture(rt);
    int count = 0;
    // The pixels are read inside the callback, while the camera's target is the one being
    // rendered. The callback holds a reference to the local count, so it must be removed before
    // returning.
    int token = _measure->AfterRender.Add([&](Camera&) {
        auto image = Texture2D::Create(50, 65, TextureFormat::RGB8);
        image->ReadPixels({0, 0, 50, 65}, 0, 0);
        // Only almost pure green counts, so a pixel under even a faint rim of paint is already
        // taken as covered.
        for (const Color32& p : image->GetPixels32()) count += p.g >= 253 && p.r <= 2 && p.b <= 2;
    });
    _measure->Render();
    _measure->AfterRender.Remove(token);
    // Detached first, so the camera does not keep a target that has gone back for reuse.
    _measure->SetTargetTexture(nullptr);
    RenderTexture::ReleaseTemporary(rt);
    return count;
}

void PaintDemo::Update() {
    if (!_settings.animate) return;
    if (_time == 0) {
        // Measured while the shape is still bare; setting both counts makes the bar start at 0%.
        if (_settings.measure) _firstGreen = _lastGreen = MeasureGreen();
        for (int i = 0; i < _settings.initialBlobs; ++i) SpawnBlob(RandomPaintPoint(), true);
    }
    _time += Time::DeltaTime();
    // The can follows the pointer while it is held, else sweeps over the heart; paint
    // lands just above the nozzle.
    Vector2 c = _canvasCenter + Vector2(0, 1.2f);
    // Two sines of different speed trace a wandering loop, 3.6 units to either side and from 3.7
    // below to 2.7 above the heart's centre.
    Vector2 p{c.x + 3.6f * std::sin(_time * 1.3f), c.y - 0.5f + 3.2f * std::sin(_time * 2.1f + 0.6f)};
    if (Input::GetMouseButton()) {
        Vector2 m = Input::MousePosition();
        // The depth of 10 is the distance from the camera at z = -10 to the scene's plane at z =
        // 0.
        Vector3 w = _main->ScreenToWorldPoint({m.x, m.y, 10});
        p = {w.x, w.y + 1.5f};
    }
    // With the pointer held at y = 2, p is at 3.5 and the nozzle at 2.9.
    MoveCan(p - Vector2(0, 0.6f));
    SpawnBlob(p + Vector2(Random::Range(-0.3f, 0.3f), Random::Range(-0.3f, 0.3f)), false);
    _can->GetTransform()->SetEulerAngles({0, 0, 8 * std::sin(_time * 1.3f)});
    if (_settings.measure) {
        _sinceMeasure += Time::DeltaTime();
        if (_sinceMeasure >= 0.15f) {
            // Restarts from zero, so measurements are at least 0.15 s apart; in between, the bar
            // shows the last count.
            _sinceMeasure = 0;
            _lastGreen = MeasureGreen();
        }
    }
    UpdateOverlay();
}

}  // namespace engine::render
