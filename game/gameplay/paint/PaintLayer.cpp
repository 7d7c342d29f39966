/*
 * Gathers paint blobs into one coverage image, cut into tiles that get a texture when a blob first
 * reaches them. Bake maps a blob's sprite into layer pixels, blends its alpha into the tiles and
 * publishes the changed part; colour and opacity are shared by the whole layer and set on the
 * renderers. With a measuring camera, each blob is also drawn into a small target, shown as a
 * sprite of its own on MeasureLayer. Setup must come before Bake, and Transform switches the masks
 * and fades tiles and measuring copy together.
 */
#include "game/gameplay/paint/PaintLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/paint/PaintSystemEngine.h"

namespace Game::Gameplay::Paint {

using namespace engine;
using namespace engine::render;

namespace {

// One live layer per runtime.
struct PaintLayerRegistry : RuntimeService {
    explicit PaintLayerRegistry(Runtime&) {}
    Ref<PaintLayer> layer;
};

// One axis of a bilinear sample at texel coordinate `texel` (measured from the edge of
// pixel 0): the lower pixel and the weight of the upper one; `inside` says whether the
// sample lies within the blob's unit square on this axis.
struct Tap {
    int i0 = 0;
    float f = 0;
    bool inside = false;
};

// Pixel centres lie at half coordinates, hence the shift. Texel 3.2 becomes 2.7: lower pixel 2 and
// weight 0.7 for pixel 3. Flooring keeps the weight within 0 to 1 left of the first centre too:
// 0.2 becomes -0.3, giving pixel -1 and weight 0.7.
Tap TapAt(float texel, bool inside) {
    texel -= 0.5f;
    Tap t;
    t.i0 = int(std::floor(texel));
    t.f = texel - float(t.i0);
    t.inside = inside;
    return t;
}

// Bilinear coverage of `a` (w x h, rows from the bottom) at the taps; outside reads 0.
float SampleAlpha(const uint8_t* a, int w, int h, const Tap& tx, const Tap& ty) {
    const int x0 = tx.i0, y0 = ty.i0;
    const float fx = tx.f, fy = ty.f;
    float c00 = 0, c10 = 0, c01 = 0, c11 = 0;
    // All four neighbours are inside the image here, so they are read directly. Otherwise each one
    // is checked, and coverage fades towards 0 at the image's edge.
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
        const uint8_t* p = a + size_t(y0) * w + x0;
        c00 = p[0], c10 = p[1], c01 = p[w], c11 = p[w + 1];
    } else {
        auto at = [&](int px, int py) -> float {
            return px < 0 || py < 0 || px >= w || py >= h ? 0.0f : float(a[size_t(py) * w + px]);
        };
        c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
    }
    const float top = c00 * (1 - fx) + c10 * fx;
    const float bottom = c01 * (1 - fx) + c11 * fx;
    return top * (1 - fy) + bottom * fy;
}

}  // namespace

PaintLayer* PaintLayer::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    auto* reg = rt->FindService<PaintLayerRegistry>();
    return reg ? reg->layer.Get() : nullptr;
}

void PaintLayer::Awake() { Runtime::Current()->GetService<PaintLayerRegistry>().layer.Reset(this); }

void PaintLayer::OnDestroy() {
    _fade.Kill();
    // A layer that wakes later takes over the registry entry, so a dying layer clears it only if
    // the entry still points to itself.
    if (auto* reg = Runtime::Current() ? Runtime::Current()->FindService<PaintLayerRegistry>() : nullptr)
        if (reg->layer.Get() == this) reg->layer.Reset();
}

void PaintLayer::Setup(const Rect& area, float pixelsPerUnit, Camera* measuringCamera) {
    // Has to run before the tile list is emptied, because it reaches the objects to destroy
    // through the tiles.
    Clear();
    _tiles.clear();
    _measuringCamera.Reset(measuringCamera);
    _ppu = std::max(1.0f, pixelsPerUnit);
    // The tiles' corners on whole multiples of a pixel from the world's origin: drawn by a
    // camera there at this resolution (the game's, on an even-sized screen) a tile is a
    // plain copy of its texels. Off the pixel grid each tile was resampled in one pass at
    // every bake that changed it (a tile of 16k pixels every frame of spraying) and then
    // put down on whole pixels all the same; the paint now lands where the blobs were.
    _area = area;
    _area.x = std::round(area.x * _ppu) / _ppu;
    _area.y = std::round(area.y * _ppu) / _ppu;
    _pixelWidth = std::max(1, int(std::ceil(area.width * _ppu)));
    _pixelHeight = std::max(1, int(std::ceil(area.height * _ppu)));
    // About eight tiles across: few draws for the measuring camera, small damage per bake.
    _tilePixels = std::max(64, (_pixelWidth + 7) / 8);
    // Rounds up so that a partial tile covers the remainder. For 1000 x 1300 pixels a tile is 125
    // wide, giving 8 columns and 11 rows; EnsureTexture makes the last row 1300 - 1250 = 50 pixels
    // high.
    _columns = (_pixelWidth + _tilePixels - 1) / _tilePixels;
    _rows = (_pixelHeight + _tilePixels - 1) / _tilePixels;
    _tiles.resize(size_t(_columns) * _rows);
    _bakedCount = 0;
}

PaintLayer::Tile& PaintLayer::TileAt(int col, int row) { return _tiles[size_t(row) * _columns + col]; }

void PaintLayer::EnsureTexture(Tile& tile, int col, int row) {
    if (tile.texture) return;
    tile.width = std::min(_tilePixels, _pixelWidth - col * _tilePixels);
    tile.height = std::min(_tilePixels, _pixelHeight - row * _tilePixels);
    tile.alpha.assign(size_t(tile.width) * tile.height, 0);
    tile.texture = Texture2D::Create(tile.width, tile.height);
    auto sprite = Sprite::Create(tile.texture, Vector2{0, 0}, _ppu);
    const Vector3 corner{_area.x + float(col * _tilePixels) / _ppu, _area.y + float(row * _tilePixels) / _ppu, 0};
    if (!tile.renderer) {
        auto* go = GameObject::Create("PaintTile", GetTransform());
        go->SetLayer(RenderLayer);
        go->GetTransform()->SetPosition(corner);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSortingLayerName(SortingLayerName);
        r->SetSortingOrder(SortingOrder);
        r->SetMaskInteraction(MaskInteraction);
        tile.renderer.Reset(r);
        auto* maskGo = GameObject::Create("PaintTile_ExtraColorMask", go->GetTransform());
        maskGo->SetLayer(RenderLayer);
        auto* m = maskGo->AddComponent<SpriteMask>();
        m->SetAlphaCutoff(ExtraMaskAlphaCutoff);
        m->SetCustomRangeActive(true);
        m->SetBackRange(ExtraMaskBackLayer, ExtraMaskBackOrder);
        m->SetFrontRange(ExtraMaskFrontLayer, ExtraMaskFrontOrder);
        tile.maskObject.Reset(maskGo);
    }
    tile.renderer->SetSprite(sprite);
    tile.renderer->SetColor(_color.WithAlpha(_alpha));
    if (auto* m = tile.maskObject->GetComponent<SpriteMask>()) m->SetSprite(sprite);
    // A tile first painted during the extra-colour state needs its mask on at once, since
    // Transform has already gone over the tiles.
    tile.maskObject->SetActive(_state == PaintMask::PaintMaskState::ExtraColor);
}

const std::vector<uint8_t>& PaintLayer::BlobCoverage(const Texture2D& tex) {
    // One texture's alpha is kept, so a run of blobs with the same unchanged texture reads it
    // once.
    if (_blobCoverageUid != tex.Uid() || _blobCoverageVersion != tex.Version()) {
        _blobCoverage.resize(size_t(tex.Width()) * tex.Height());
        for (int y = 0; y < tex.Height(); ++y)
            for (int x = 0; x < tex.Width(); ++x)
                _blobCoverage[size_t(y) * tex.Width() + x] = tex.GetPublishedAlpha(x, y);
        _blobCoverageUid = tex.Uid();
        _blobCoverageVersion = tex.Version();
    }
    return _blobCoverage;
}

// Returns false when the layer is not set up, the blob has no texture or its bounds miss the area.
// Otherwise the blob is recorded and counted, even if no pixel gained coverage.
bool PaintLayer::Bake(const PaintMask& blob) {
    if (!IsSetUp()) return false;
    SpriteRenderer* r = blob._renderer.Get();
    if (!r || !r->GetSprite() || !r->GetSprite()->GetTexture()) return false;
    const Sprite& sprite = *r->GetSprite();
    const Texture2D& tex = *sprite.GetTexture();
    const Rect lb = sprite.LocalBounds();
    const Affine2D unitToWorld = WorldAffine(*r->GetTransform()) * Affine2D::Translate(lb.x, lb.y) *
                                 Affine2D::Scale(lb.width, lb.height);
    // World -> layer pixels (y up from the area's bottom-left corner).
    const Affine2D worldToLayer = Affine2D::Scale(_ppu, _ppu) * Affine2D::Translate(-_area.x, -_area.y);
    const Affine2D unitToLayer = worldToLayer * unitToWorld;
    // Pixels are mapped back to the blob rather than the blob's texels forward, so an enlarged
    // blob leaves no holes and each pixel is blended once per bake.
    const Affine2D layerToUnit = unitToLayer.Inverse();
    const Rect bounds = unitToLayer.MapRect({0, 0, 1, 1});
    const int x0 = std::max(0, int(std::floor(bounds.x))), y0 = std::max(0, int(std::floor(bounds.y)));
    // The upper limits are exclusive: bounds from 10.3 to 20.6 give x0 = 10 and x1 = 21, so pixels
    // 10 to 20 are visited.
    const int x1 = std::min(_pixelWidth, int(std::ceil(bounds.XMax())));
    const int y1 = std::min(_pixelHeight, int(std::ceil(bounds.YMax())));
    if (x1 <= x0 || y1 <= y0) return false;

    const Rect src = sprite.GetRect();
    const uint8_t* coverage = BlobCoverage(tex).data();
    const int tw = tex.Width(), th = tex.Height();
    // An upright blob (every blob: they take no turn) samples its texture at a column
    // that depends on x alone and a row on y alone: both are worked out once per blob, not
    // per pixel. The same arithmetic as the general map, so the same coverage.
    const Affine2D& m = layerToUnit;
    const bool upright = m.b == 0 && m.c == 0;
    std::vector<Tap> columns, rows;
    if (upright) {
        columns.resize(size_t(x1 - x0));
        rows.resize(size_t(y1 - y0));
        for (int x = x0; x < x1; ++x) {
            const float u = m.a * (float(x) + 0.5f) + m.c * 0.5f + m.tx;
            // The rounded-out box also holds pixels whose centres lie outside the blob; the flag
            // lets the loop below skip them.
            columns[size_t(x - x0)] = TapAt(src.x + u * src.width, u >= 0 && u <= 1);
        }
        for (int y = y0; y < y1; ++y) {
            const float v = m.b * 0.5f + m.d * (float(y) + 0.5f) + m.ty;
            rows[size_t(y - y0)] = TapAt(src.y + v * src.height, v >= 0 && v <= 1);
        }
    }
    // The newest blob's colour becomes the colour of the whole layer. Its alpha is dropped because
    // the layer's opacity is kept in _alpha.
    _color = r->GetColor().WithAlpha(1);
    // Divides the last pixel inside, not the exclusive limit: with 125-pixel tiles, y1 = 125 stays
    // in row 0 and creates no tile in row 1.
    for (int row = y0 / _tilePixels; row <= (y1 - 1) / _tilePixels; ++row) {
        for (int col = x0 / _tilePixels; col <= (x1 - 1) / _tilePixels; ++col) {
            Tile& tile = TileAt(col, row);
            EnsureTexture(tile, col, row);
            const int tx0 = col * _tilePixels, ty0 = row * _tilePixels;
            const int ax = std::max(x0, tx0), ay = std::max(y0, ty0);
            const int bx = std::min(x1, tx0 + tile.width), by = std::min(y1, ty0 + tile.height);
            bool touched = false;
            for (int y = ay; y < by; ++y) {
                uint8_t* line = tile.alpha.data() + size_t(y - ty0) * tile.width;
                for (int x = ax; x < bx; ++x) {
                    Tap tx, ty;
                    if (upright) {
                        tx = columns[size_t(x - x0)], ty = rows[size_t(y - y0)];
                    } else {
                        const Vector2 uv = m.Apply({float(x) + 0.5f, float(y) + 0.5f});
                        const bool in = uv.x >= 0 && uv.y >= 0 && uv.x <= 1 && uv.y <= 1;
                        tx = TapAt(src.x + uv.x * src.width, in), ty = TapAt(src.y + uv.y * src.height, in);
                    }
                    if (!tx.inside || !ty.inside) continue;
                    const float s = SampleAlpha(coverage, tw, th, tx, ty) / 255.0f;
                    if (s <= 0) continue;
                    uint8_t& d = line[x - tx0];
                    const float da = d / 255.0f;
                    // New coverage fills part of what is still bare, so overlaps build up without
                    // passing full. A stored 51 (0.2) under 0.5 gives 0.2 + 0.5 - 0.1 = 0.6,
                    // stored as 153.
                    d = uint8_t(std::lround(std::min(1.0f, da + s - da * s) * 255.0f));
                    touched = true;
                }
            }
            // The tile's coverage is kept here; only the touched part is published again.
            if (touched)
                tile.texture->PublishCoverage({ax - tx0, ay - ty0, bx - ax, by - ay},
                                              &tile.alpha[size_t(ay - ty0) * tile.width + (ax - tx0)], tile.width);
        }
    }
    // Kept until Clear so that the measuring view can be drawn afresh after its camera changes.
    _baked.push_back({sprite.GetTexture(), src, unitToWorld});
    if (_measuringCamera) {
        EnsureMeasureObjects();
        // A moved or resized camera view makes the earlier drawing useless, so everything is
        // redrawn. The new blob is already in _baked and is included; otherwise it alone is added.
        if (MeasuringSignature() != _measureSignature)
            RedrawForMeasuring();
        else
            DrawForMeasuring(_baked.back());
        ApplyMeasure();
    }
    RefreshColors();
    ++_bakedCount;
    return true;
}

// The measuring camera's view of the layer, drawn as the camera would draw the blobs
// into its 50 x 65 target.
uint64_t PaintLayer::MeasuringSignature() const {
    const Camera* cam = _measuringCamera.Get();
    if (!cam) return 0;
    const Vector3 p = cam->GetTransform()->Position();
    uint64_t h = 1469598103934665603ull;
    for (float f : {p.x, p.y, cam->OrthographicSize()}) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

void PaintLayer::EnsureMeasureObjects() {
    // Checked apart from the renderer below, because Clear destroys the renderer but keeps the
    // target.
    if (!_measureTarget) {
        _measureTarget = RenderTexture::Create(PaintSystemEngine::X, PaintSystemEngine::Y);
        _measureTexture = Texture2D::Create(PaintSystemEngine::X, PaintSystemEngine::Y);
        _compositor = std::make_unique<Compositor>();
    }
    if (!_measureRenderer) {
        auto* go = GameObject::Create("PaintMeasureCopy", GetTransform());
        go->SetLayer(MeasureLayer);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSortingLayerName(SortingLayerName);
        r->SetSortingOrder(SortingOrder);
        r->SetMaskInteraction(MaskInteraction);
        _measureRenderer.Reset(r);
        auto* maskGo = GameObject::Create("PaintMeasureCopy_ExtraColorMask", go->GetTransform());
        maskGo->SetLayer(MeasureLayer);
        auto* m = maskGo->AddComponent<SpriteMask>();
        m->SetAlphaCutoff(ExtraMaskAlphaCutoff);
        m->SetCustomRangeActive(true);
        m->SetBackRange(ExtraMaskBackLayer, ExtraMaskBackOrder);
        m->SetFrontRange(ExtraMaskFrontLayer, ExtraMaskFrontOrder);
        _measureMask.Reset(maskGo);
    }
}

void PaintLayer::RedrawForMeasuring() {
    EnsureMeasureObjects();
    _measureTarget->Clear({0, 0, 0, 0});
    _measureSignature = MeasuringSignature();
    for (const BakedBlob& b : _baked) DrawForMeasuring(b);
}

void PaintLayer::DrawForMeasuring(const BakedBlob& blob) {
    const Camera* cam = _measuringCamera.Get();
    if (!cam || !_measureTarget) return;
    const int W = PaintSystemEngine::X, H = PaintSystemEngine::Y;
    const Vector3 c = cam->GetTransform()->Position();
    // Fits the camera's full view height to the target: 65 rows and a half-height of 6.5 give 5
    // pixels per unit. The offsets below put the camera's position at the target's middle.
    const float ppu = float(H) / (2.0f * cam->OrthographicSize());
    const Affine2D toPixels{ppu, 0, 0, ppu, float(W) * 0.5f - c.x * ppu, float(H) * 0.5f - c.y * ppu};
    // The target's rows are counted from the top, so y becomes H - y.
    const Affine2D toRaster = Affine2D{1, 0, 0, -1, 0, float(H)} * toPixels;
    const Texture2D& tex = *blob.texture;
    const Rect& src = blob.source;
    // Turns image coordinates, with y down, into the blob's unit square, with y up. For a source
    // covering a whole texture 64 high, y = 0 maps to 1 and y = 64 to 0.
    const Affine2D imageToUnit{
        1.0f / src.width, 0, 0, -1.0f / src.height, -src.x / src.width, (float(tex.Height()) - src.y) / src.height};
    const Rect sourceRaster{src.x, float(tex.Height()) - src.YMax(), src.width, src.height};
    _compositor->DrawTexture(_measureTarget->Image(), {0, 0, W, H}, tex, sourceRaster,
                             toRaster * blob.unitToWorld * imageToUnit, Color::White());
}

void PaintLayer::ApplyMeasure() {
    const int W = PaintSystemEngine::X, H = PaintSystemEngine::Y;
    // Only the alpha is carried over. The pixels are white, so the renderer's colour tints the
    // copy like the tiles.
    std::vector<Color32> px(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px[size_t(y) * W + x] = {255, 255, 255, uint8_t(_measureTarget->PixelPremultiplied(x, y) >> 24)};
    _measureTexture->SetPixels32(px);
    _measureTexture->Apply();
    const Camera* cam = _measuringCamera.Get();
    const Vector3 c = cam->GetTransform()->Position();
    const float ppu = float(H) / (2.0f * cam->OrthographicSize());
    auto sprite = Sprite::Create(_measureTexture, Vector2{0, 0}, ppu);
    // Places the copy's bottom-left corner so that it fills the measuring view: at 5 pixels per
    // unit it starts 25 / 5 = 5 units left of the camera and 6.5 below. This comes before the
    // early return, since the camera can move without a change of scale.
    _measureRenderer->GetTransform()->SetPosition({c.x - float(W) * 0.5f / ppu, c.y - float(H) * 0.5f / ppu, 0});
    if (_measureRenderer->GetSprite() != nullptr && _measureRenderer->GetSprite()->GetTexture() == _measureTexture &&
        _measureRenderer->GetSprite()->PixelsPerUnit() == ppu) {
        return;  // same sprite: the texture's new version shows by itself
    }
    _measureRenderer->SetSprite(sprite);
    if (auto* m = _measureMask->GetComponent<SpriteMask>()) m->SetSprite(sprite);
    _measureMask->SetActive(_state == PaintMask::PaintMaskState::ExtraColor);
    _measureRenderer->SetColor(_color.WithAlpha(_alpha));
}

// Stops the fade first, so it cannot overwrite the reset opacity. The area and grid stay, and
// emptied tiles are made again when next painted on.
void PaintLayer::Clear() {
    _fade.Kill();
    for (Tile& t : _tiles) {
        if (auto* r = t.renderer.Get()) Object::Destroy(r->GetGameObject());
        t = Tile{};
    }
    _baked.clear();
    if (auto* r = _measureRenderer.Get()) Object::Destroy(r->GetGameObject());
    _measureRenderer.Reset();
    _measureMask.Reset();
    // The stored signature can stay: with the target blank and _baked empty, the next blob is
    // right whether added alone or through a redraw.
    if (_measureTarget) _measureTarget->Clear({0, 0, 0, 0});
    _bakedCount = 0;
    _alpha = 1;
    _state = PaintMask::PaintMaskState::Default;
}

void PaintLayer::RefreshColors() {
    for (Tile& t : _tiles)
        if (auto* r = t.renderer.Get()) r->SetColor(_color.WithAlpha(_alpha));
    if (auto* r = _measureRenderer.Get()) r->SetColor(_color.WithAlpha(_alpha));
}

// Entering the extra-colour state switches the masks on at once and fades the paint to 0. Any
// other state fades it back to 1 and leaves the masks on until the fade is done. The fade starts
// from the current opacity, so a change halfway does not jump.
void PaintLayer::Transform(PaintMask::PaintMaskState state) {
    _state = state;
    _fade.Kill();
    const bool extra = state == PaintMask::PaintMaskState::ExtraColor;
    if (extra) {
        for (Tile& t : _tiles)
            if (auto* m = t.maskObject.Get()) m->SetActive(true);
        if (auto* m = _measureMask.Get()) m->SetActive(true);
    }
    _fade = Tweens::Float(_alpha, extra ? 0.0f : 1.0f, PaintMask::FADE_SECONDS, [this](float a) {
        _alpha = a;
        RefreshColors();
    });
    if (!extra) {
        _fade.OnComplete([this] {
            for (Tile& t : _tiles)
                if (auto* m = t.maskObject.Get()) m->SetActive(false);
            if (auto* m = _measureMask.Get()) m->SetActive(false);
        });
    }
}

int PaintLayer::UsedTileCount() const {
    return int(std::count_if(_tiles.begin(), _tiles.end(), [](const Tile& t) { return t.texture != nullptr; }));
}

int PaintLayer::CoverageAt(Vector2 world) const {
    if (!IsSetUp()) return 0;
    // Flooring, unlike a cast, turns -0.3 into -1, so a point just outside the left or bottom edge
    // is rejected instead of read as pixel 0.
    const int x = int(std::floor((world.x - _area.x) * _ppu)), y = int(std::floor((world.y - _area.y) * _ppu));
    if (x < 0 || y < 0 || x >= _pixelWidth || y >= _pixelHeight) return 0;
    // The quotient picks the tile and the remainder the pixel in it: with 125-pixel tiles, x = 300
    // is column 2, pixel 50.
    const Tile& t = _tiles[size_t(y / _tilePixels) * _columns + x / _tilePixels];
    if (!t.texture) return 0;
    return t.alpha[size_t(y % _tilePixels) * t.width + x % _tilePixels];
}

}  // namespace Game::Gameplay::Paint
