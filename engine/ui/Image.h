#pragma once
// A sprite (or a plain colour when there is none) drawn into the rectangle: stretched
// (simple), nine-sliced with fixed corners and stretched edges and centre (sliced), or
// partly (filled: horizontal, vertical or radial, by fill amount from an origin).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: horizontal Left = 0, Right = 1; vertical Bottom = 0, Top = 1;
// radial Bottom = 0, Right = 1, Top = 2, Left = 3.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic, public IFillAmountProperty {
public:
    const std::shared_ptr<render::Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite);
    ImageType Type() const { return _type; }
    void SetType(ImageType type);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m);
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw);
    float GetFillAmount() const override { return _fillAmount; }
    void SetFillAmount(float amount) override;  // clamped to 0..1
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v);
    // Nine-slice borders in sprite pixels: left, bottom, right, top.
    Vector4 SliceBorder() const { return _border; }
    void SetSliceBorder(Vector4 border);
    // Sprite pixels per UI unit of the borders (2 draws corners at half size).
    float PixelsPerUnitMultiplier() const { return _ppuMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);

    // The sprite's size in UI units (100 pixels per unit sprites draw 1:1).
    Vector2 NativeSize() const;
    void SetNativeSize();

    void Populate(render::DrawList& list, const render::Affine2D& toList, float alpha) const override;

private:
    void AddPart(render::DrawList& list, const render::Affine2D& toList, const render::Rect& dest,
                 const render::Rect& source, const Color& color) const;
    void PopulateSliced(render::DrawList& list, const render::Affine2D& toList, render::Rect r, const Color& c) const;
    void PopulateFilled(render::DrawList& list, const render::Affine2D& toList, render::Rect r, const Color& c) const;

    std::shared_ptr<render::Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    Vector4 _border{0, 0, 0, 0};
    float _ppuMultiplier = 1;
};

// The convex polygons (unit-square coordinates) of a radial fill: the part of the square
// swept from the origin's direction by amount x 360 degrees around the centre, in pieces
// of at most half a turn each.
std::vector<std::vector<Vector2>> RadialFillPolygons(float amount, int origin, bool clockwise);

}  // namespace engine::ui
