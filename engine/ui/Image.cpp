/*
 * Turns a sprite or a plain colour into draw-list items. The setters store a value and renew the
 * stamp when it differs; Populate later reads that state, fits the rectangle to the sprite's
 * aspect if asked, and hands over to the code for the image type. Simple, sliced and straight
 * fills end in AddPart, one item per piece. Radial fills instead add the whole rectangle with a
 * clip polygon from RadialFillPolygons.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

using render::Affine2D;
using render::Rect;

void Image::SetSprite(std::shared_ptr<render::Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    MarkChanged();
}
void Image::SetType(ImageType type) {
    if (type == _type) return;
    _type = type;
    MarkChanged();
}
void Image::SetFillMethod(FillMethod m) {
    if (m == _fillMethod) return;
    _fillMethod = m;
    MarkChanged();
}
void Image::SetFillOrigin(int origin) {
    if (origin == _fillOrigin) return;
    _fillOrigin = origin;
    MarkChanged();
}
void Image::SetFillClockwise(bool cw) {
    if (cw == _fillClockwise) return;
    _fillClockwise = cw;
    MarkChanged();
}
void Image::SetFillAmount(float amount) {
    // NaN would pass through std::clamp and, being unequal even to itself, renew the stamp on each
    // call.
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount == _fillAmount) return;
    _fillAmount = amount;
    MarkChanged();
}
void Image::SetPreserveAspect(bool v) {
    if (v == _preserveAspect) return;
    _preserveAspect = v;
    MarkChanged();
}
void Image::SetFillCenter(bool v) {
    if (v == _fillCenter) return;
    _fillCenter = v;
    MarkChanged();
}
void Image::SetSliceBorder(Vector4 border) {
    if (border == _border) return;
    _border = glm::max(border, Vector4(0));
    MarkChanged();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
    // The lower limit keeps the border divisions in PopulateSliced finite.
    m = std::max(m, 0.01f);
    if (m == _ppuMultiplier) return;
    _ppuMultiplier = m;
    MarkChanged();
}

Vector2 Image::NativeSize() const {
    if (!_sprite) return {0, 0};
    Rect r = _sprite->GetRect();
    // With a default of 100, a 64-pixel side at 50 pixels per unit becomes 128 units.
    float k = render::Sprite::DEFAULT_PIXELS_PER_UNIT / _sprite->PixelsPerUnit();
    return {r.width * k, r.height * k};
}

void Image::SetNativeSize() {
    Vector2 s = NativeSize();
    // Without a sprite the native size is zero, and the rectangle keeps the size it has.
    if (s.x <= 0) return;
    GetRectTransform()->SetSizeWithCurrentAnchors(Axis::Horizontal, s.x);
    GetRectTransform()->SetSizeWithCurrentAnchors(Axis::Vertical, s.y);
}

void Image::AddPart(render::DrawList& list, const Affine2D& toList, const Rect& dest, const Rect& source,
                    const Color& color) const {
    // Slices squeezed to nothing are dropped here, so callers need not check for them.
    if (dest.width <= 0 || dest.height <= 0) return;
    // Read from the right: the unit square is scaled to dest's size, moved to its corner, then
    // taken into list space.
    Affine2D t = toList * Affine2D::Translate(dest.x, dest.y) * Affine2D::Scale(dest.width, dest.height);
    if (_sprite)
        list.AddTexture(_sprite->GetTexture(), source, t, color);
    else
        list.AddRect({0, 0, 1, 1}, color, t);
}

void Image::Populate(render::DrawList& list, const Affine2D& toList, float alpha) const {
    Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    Rect r = GetRectTransform()->Rect();
    // Shrinks one side and centres the result: a 200x100 sprite in a 100x100 rectangle has aspect
    // 2, so the height becomes 50 and y moves up by 25. Sliced images are left out, since they
    // stretch only their middle parts.
    if (_preserveAspect && _sprite && _type != ImageType::Sliced) {
        Rect sr = _sprite->GetRect();
        float aspect = sr.width / std::max(sr.height, 1e-6f);
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    switch (_type) {
        case ImageType::Simple: AddPart(list, toList, r, _sprite ? _sprite->GetRect() : Rect{}, c); break;
        case ImageType::Sliced: PopulateSliced(list, toList, r, c); break;
        case ImageType::Filled: PopulateFilled(list, toList, r, c); break;
    }
}

void Image::PopulateSliced(render::DrawList& list, const Affine2D& toList, Rect r, const Color& c) const {
    if (!_sprite || _border == Vector4(0)) {
        AddPart(list, toList, r, _sprite ? _sprite->GetRect() : Rect{}, c);
        return;
    }
    Rect s = _sprite->GetRect();
    // Border sizes on screen; shrunk together when the rectangle is smaller than they are.
    float l = _border.x / _ppuMultiplier, b = _border.y / _ppuMultiplier;
    float rr = _border.z / _ppuMultiplier, t = _border.w / _ppuMultiplier;
    // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, which leaves no middle
    // column.
    if (l + rr > r.width && l + rr > 0) {
        float k = r.width / (l + rr);
        l *= k, rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k, t *= k;
    }
    // Four cut lines per axis bound the three columns and rows; index 0 is the left or bottom
    // edge.
    float dx[4] = {r.x, r.x + l, r.XMax() - rr, r.XMax()};
    float dy[4] = {r.y, r.y + b, r.YMax() - t, r.YMax()};
    // Slices meet on whole target pixels: a pixel shared by two slices would be drawn by
    // both, and a see-through image (a drop shadow) shows a dark tick there.
    if (std::fabs(toList.b) < 1e-5f && std::fabs(toList.c) < 1e-5f && toList.a != 0 && toList.d != 0) {
        // Rounds in list space and maps back: v = 10.3 with scale 2 and offset 0.5 lands on 21.1,
        // rounds to 21 and returns as 10.25. This holds only without rotation or skew, when each
        // axis maps on its own, and the scale must not be zero because it divides.
        auto snap = [](float v, float k, float o) { return (std::round(v * k + o) - o) / k; };
        // Only the inner cuts move; the outer edges stay exactly on the rectangle.
        for (int i : {1, 2}) {
            dx[i] = std::clamp(snap(dx[i], toList.a, toList.tx), std::min(dx[0], dx[3]), std::max(dx[0], dx[3]));
            dy[i] = std::clamp(snap(dy[i], toList.d, toList.ty), std::min(dy[0], dy[3]), std::max(dy[0], dy[3]));
        }
        // The two cuts were rounded separately, so their order is restored to keep the middle
        // slice from a negative size.
        dx[2] = std::max(dx[2], dx[1]);
        dy[2] = std::max(dy[2], dy[1]);
    }
    float sx[4] = {s.x, s.x + _border.x, s.XMax() - _border.z, s.XMax()};
    float sy[4] = {s.y, s.y + _border.y, s.YMax() - _border.w, s.YMax()};
    // The stretched middle strips sample half a texel inside their source, so a bilinear
    // filter never blends in the neighbouring slice (or whatever lies outside the strip).
    auto inset = [](float& a, float& b) {
        // A strip narrower than one texel stays as it is, because the inset would make its ends
        // cross.
        if (b - a >= 1.0f) a += 0.5f, b -= 0.5f;
    };
    inset(sx[1], sx[2]);
    inset(sy[1], sy[2]);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Leaving out the middle cell gives a hollow frame.
            if (i == 1 && j == 1 && !_fillCenter) continue;
            AddPart(list, toList, {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]},
                    {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]}, c);
        }
}

void Image::PopulateFilled(render::DrawList& list, const Affine2D& toList, Rect r, const Color& c) const {
    if (_fillAmount <= 0) return;
    Rect s = _sprite ? _sprite->GetRect() : Rect{0, 0, 1, 1};
    // The amount is snapped to 1/10000 in double precision, so that float noise (0.3f is
    // 0.30000001) cannot push a fill edge a hair past the pixel boundary it is meant to hit.
    const double snapped = std::round(static_cast<double>(_fillAmount) * 10000.0) / 10000.0;
    const float f = static_cast<float>(snapped);
    if (_fillMethod == FillMethod::Horizontal) {
        bool fromRight = _fillOrigin == 1;
        // The rectangle and the source are cut by the same fraction, so the sprite is uncovered
        // rather than squashed. At 0.25 from the right, a width of 200 draws its last 50 units
        // from the last quarter of the source.
        float w = static_cast<float>(r.width * snapped);
        Rect d{fromRight ? r.XMax() - w : r.x, r.y, w, r.height};
        Rect src{fromRight ? s.XMax() - s.width * f : s.x, s.y, s.width * f, s.height};
        AddPart(list, toList, d, src, c);
        return;
    }
    if (_fillMethod == FillMethod::Vertical) {
        bool fromTop = _fillOrigin == 1;
        float h = static_cast<float>(r.height * snapped);
        Rect d{r.x, fromTop ? r.YMax() - h : r.y, r.width, h};
        Rect src{s.x, fromTop ? s.YMax() - s.height * f : s.y, s.width, s.height * f};
        AddPart(list, toList, d, src, c);
        return;
    }
    render::DrawItem item;
    item.texture = _sprite ? _sprite->GetTexture() : nullptr;
    item.source = s;
    // The item covers the full rectangle, so its local space is the unit square in which the clip
    // polygons are given.
    item.transform = toList * Affine2D::Translate(r.x, r.y) * Affine2D::Scale(r.width, r.height);
    item.color = c;
    // A full circle needs no clipping, so one plain item does.
    if (f >= 1) {
        list.Add(std::move(item));
        return;
    }
    for (auto& polygon : RadialFillPolygons(f, _fillOrigin, _fillClockwise)) {
        render::DrawItem part = item;
        part.clipPolygon = std::move(polygon);
        list.Add(std::move(part));
    }
}

namespace {

// The wedge from start sweeping by sweep degrees (|sweep| <= 180), clipped to the square.
std::vector<Vector2> Wedge(float start, float sweep) {
    const Vector2 centre(0.5f, 0.5f);
    auto edgePoint = [&](float degrees) {
        Vector2 d(std::cos(degrees * Deg2Rad), std::sin(degrees * Deg2Rad));
        // Stretches the direction until its larger component reaches 0.5, the square's border: 30
        // degrees gives about (1, 0.789).
        float k = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return centre + d * k;
    };
    std::vector<Vector2> poly{centre, edgePoint(start)};
    // The square's corners lie at 45 + 90k degrees; include those the sweep passes.
    const bool cw = sweep < 0;
    const float end = start + sweep;
    // Finds the first corner at or after start in the sweep's direction: clockwise from -90,
    // floor(-1.5) * 90 + 45 = -135.
    float a = cw ? std::floor((start - 45) / 90) * 90 + 45 : std::ceil((start - 45) / 90) * 90 + 45;
    // A start lying on a corner is already in the polygon, so the search moves on to the next one.
    if (a == start) a += cw ? -90 : 90;
    // The strict comparison leaves out a corner that equals end, which the push after the loop
    // adds once.
    for (; cw ? a > end : a < end; a += cw ? -90 : 90) poly.push_back(edgePoint(a));
    poly.push_back(edgePoint(end));
    return poly;
}

}  // namespace

std::vector<std::vector<Vector2>> RadialFillPolygons(float amount, int origin, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    static const float START[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // Origins outside 0..3 use the nearest valid entry.
    float start = START[std::clamp(origin, 0, 3)];
    float total = amount * 360.0f;
    std::vector<std::vector<Vector2>> out;
    const float dir = clockwise ? -1.0f : 1.0f;
    // A wedge of more than half a turn around the centre would not be convex, hence the pieces. An
    // amount of 0.75 clockwise from the bottom gives 180 degrees starting at -90, then 90 more
    // starting at -270. Zero gives no polygons.
    for (float done = 0; done < total; done += 180) {
        float piece = std::min(180.0f, total - done);
        out.push_back(Wedge(start + dir * done, dir * piece));
    }
    return out;
}

}  // namespace engine::ui
