#pragma once
// A string drawn in the rectangle with a font, size, colour, alignment and line spacing,
// through the renderer's text drawing. Best fit picks the largest size within a range
// at which the text fits the rectangle.
#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    const std::string& Font() const { return _font; }
    void SetFont(std::string font);  // a family ("Quicksand Bold") or a font file
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);  // break lines at spaces to fit the width
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);
    int BestFitMin() const { return _minSize; }
    int BestFitMax() const { return _maxSize; }

    // The size the text is drawn at (the best-fit result when it is on).
    int DrawnFontSize() const;
    render::TextStyle Style(float size) const;
    // Laid-out size at the font size, unwrapped (width) or wrapped at the rectangle's width.
    Vector2 PreferredSize() const;

    void Populate(render::DrawList& list, const render::Affine2D& toList, float alpha) const override;

private:
    void Changed();

    std::string _text;
    std::string _font = "Quicksand";
    int _fontSize = 40;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1;
    bool _wrap = true;
    bool _bestFit = false;
    int _minSize = 10, _maxSize = 40;
    // Best fit is a search over measurements; keep the answer until an input changes.
    mutable int _fitSize = -1;
    mutable Vector2 _fitBox{-1, -1};
    // Layout asks for the preferred size every frame; measuring is not free.
    mutable Vector2 _preferred{-1, -1};
    mutable float _preferredWidth = -1;
};

}  // namespace engine::ui
