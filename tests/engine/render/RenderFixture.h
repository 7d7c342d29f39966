#pragma once
// A runtime with a render system and helpers to build sprites, renderers and cameras.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {

using namespace engine;
using namespace engine::render;

// A width x height texture of one colour.
inline std::shared_ptr<Texture2D> SolidTexture(int w, int h, Color32 c) {
    auto t = Texture2D::Create(w, h);
    t->Fill(c);
    t->Apply();
    return t;
}

// A white disc of radius r pixels (hard edge) in a 2r x 2r texture.
inline std::shared_ptr<Texture2D> DiscTexture(int r) {
    auto t = Texture2D::Create(2 * r, 2 * r);
    for (int y = 0; y < 2 * r; ++y)
        for (int x = 0; x < 2 * r; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (dx * dx + dy * dy <= float(r * r)) t->SetPixel32(x, y, {255, 255, 255, 255});
        }
    t->Apply();
    return t;
}

// Diagonal stripes of two colours, `xPeriod` columns and `yPeriod` rows a stripe: drawn at
// the back, they show the edges of whatever is drawn over them, or left undrawn.
inline std::shared_ptr<Texture2D> StripesTexture(int w, int h, int xPeriod, int yPeriod) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y,
                          (x / xPeriod + y / yPeriod) % 2 ? Color32{30, 160, 60, 255} : Color32{220, 200, 40, 255});
    t->Apply();
    return t;
}

// A sprite renderer showing `tex` at `pos`, in the active runtime's scene.
inline SpriteRenderer* AddSprite(std::shared_ptr<Texture2D> tex, Vector3 pos, const char* layer = "Default",
                                 int order = 0, int renderLayer = 0) {
    auto* go = GameObject::Create("Sprite");
    go->SetLayer(renderLayer);
    go->GetTransform()->SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Create(std::move(tex)));
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
    return sr;
}

class RenderTest : public ::testing::Test {
protected:
    // The bands these tests draw on, as a game registers its own.
    RenderTest() {
        for (const char* layer : {"Picture", "Template", "PaintMask", "Template_RemoveAnim"}) SortingLayer::Add(layer);
    }
    Runtime runtime;

    RenderSystem& System() { return runtime.GetService<RenderSystem>(); }

    // A camera whose view is `w` x `h` pixels at 100 pixels per unit, centred on (0, 0).
    Camera* MakeCamera(int w, int h, uint32_t cullingMask = 0xFFFFFFFFu, Color clear = Color::Black()) {
        auto* go = GameObject::Create("Camera");
        go->GetTransform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(h / 200.0f);
        cam->cullingMask = cullingMask;
        cam->backgroundColor = clear;
        cam->SetTargetTexture(RenderTexture::Create(w, h));
        return cam;
    }

    SpriteRenderer* MakeSprite(std::shared_ptr<Texture2D> tex, Vector3 pos, const char* layer = "Default",
                               int order = 0, int renderLayer = 0) {
        return AddSprite(std::move(tex), pos, layer, order, renderLayer);
    }

    SpriteMask* MakeMask(std::shared_ptr<Texture2D> tex, Vector3 pos, int renderLayer = 0) {
        auto* go = GameObject::Create("Mask");
        go->SetLayer(renderLayer);
        go->GetTransform()->SetPosition(pos);
        auto* m = go->AddComponent<SpriteMask>();
        m->SetSprite(Sprite::Create(std::move(tex)));
        return m;
    }

    // Renders the camera and returns its target's pixel (x, y), bottom-left origin.
    static Color32 PixelAfterRender(Camera* cam, int x, int y) {
        cam->Render();
        return cam->TargetTexture()->GetPixel32(x, y);
    }
};

}  // namespace rendertest
