#pragma once
// A world-space label: a string laid out in a box (world units) centred on the object.
#include <string>

#include "engine/core/Tweenable.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

class TextRenderer : public Renderer, public IColorProperty {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // Size in world units.
    const TextStyle& Style() const { return _style; }
    void SetStyle(const TextStyle& style);
    Vector2 BoxSize() const { return _box; }
    void SetBoxSize(Vector2 size);
    Color GetColor() const override { return _style.color; }
    void SetColor(const Color& color) override;

    void Collect(DrawList& out) const override;
    Rect WorldBounds() const override;

private:
    std::string _text;
    TextStyle _style{"Quicksand", 0.5f};
    Vector2 _box{4, 1};
};

}  // namespace engine::render
