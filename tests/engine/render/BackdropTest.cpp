#include "PixelCompare.h"
#include "RenderFixture.h"
#include "engine/core/Input.h"

namespace rendertest {

// Frames drawn through the kept backdrop (what lies beneath a large change on top) must
// look like the same scene composed afresh, also after things beneath changed under it.
// One scene, played twice: once drawn frame after frame as the game draws it, once
// composed afresh at every frame without a backdrop; each frame must match. A world of
// stripes, a sheet, paint (a masked run) and a sprite that moves beneath; a hud overlay
// under a popup whose dim fades in and out; then a card in the world pass, above the
// paint, that grows and fades while the paint and the sprite beneath change.
TEST(BackdropFrames, MatchAFreshCompositionWhileThingsBeneathChange) {
    // How the frame was drawn: not through the backdrop, or through it with all, some or
    // none of the damage drawn beneath (into the backdrop).
    enum class Beneath { NotUsed, All, Some, None };
    using enum Beneath;
    struct Frame {
        const char* what;
        float dim;   // the dim's alpha (0: no dim, no popup)
        float card;  // the card's scale (0: disabled)
        float cardAlpha;
        float spriteX;         // the sprite beneath, in units
        int firstBlob, paint;  // the blobs shown: [firstBlob, paint)
        float hudRed;
        float bigBlob;     // the scale of a blob on top of the paint (0: disabled)
        bool spriteOnTop;  // sorted above the card
        Beneath beneath;
    };
    const Frame frames[] = {
        {"still scene", 0, 0, 1, -0.4f, 0, 8, 0, 0, false, NotUsed},
        {"the dim comes in", 0.1f, 0, 1, -0.4f, 0, 8, 0, 0, false, All},
        {"the dim darkens", 0.25f, 0, 1, -0.4f, 0, 8, 0, 0, false, None},
        {"the dim darkens more", 0.4f, 0, 1, -0.4f, 0, 8, 0, 0, false, None},
        {"the sprite beneath moves under the dim", 0.5f, 0, 1, -0.1f, 0, 8, 0, 0, false, Some},
        {"paint and the hud beneath change under the dim", 0.55f, 0, 1, 0.2f, 0, 10, 1, 0, false, Some},
        {"the dim fades out", 0.3f, 0, 1, 0.2f, 0, 10, 1, 0, false, None},
        {"the dim is gone", 0, 0, 1, 0.2f, 0, 10, 1, 0, false, None},
        {"the card comes in", 0, 0.4f, 1, 0.2f, 0, 10, 1, 0, false, All},
        {"the card grows", 0, 0.7f, 1, 0.2f, 0, 10, 1, 0, false, Some},
        {"the card grows over moving paint", 0, 1.0f, 1, 0.25f, 0, 12, 1, 0, false, Some},
        {"the card fades while the sprite moves", 0, 1.0f, 0.7f, 0.3f, 0, 12, 1, 0, false, Some},
        {"the card fades while paint is added", 0, 1.0f, 0.4f, 0.3f, 0, 14, 0, 0, false, Some},
        {"the sprite is raised over the card, two blobs go", 0, 1.0f, 0.3f, 0.0f, 2, 14, 0, 0, true, Some},
        {"the sprite is lowered under it again", 0, 1.0f, 0.2f, -0.2f, 2, 14, 0, 0, false, Some},
        {"the card is gone", 0, 0, 1, -0.2f, 2, 14, 0, 0, false, None},
        {"the sprite moves again", 0, 0, 1, -0.3f, 2, 14, 0, 0, false, NotUsed},
        // Large and changing, but one of the paint's run: a split there would cut the run.
        {"a large blob comes on top of the paint", 0, 0, 1, -0.3f, 2, 14, 0, 3, false, NotUsed},
        {"the large blob grows", 0, 0, 1, -0.3f, 2, 14, 0, 4, false, NotUsed},
    };

    auto play = [&](bool fresh, std::vector<std::vector<uint32_t>>& images) {
        Screen::SetSize(160, 200);
        Runtime runtime;
        for (const char* layer : {"Picture", "Template", "PaintMask", "Template_RemoveAnim"}) SortingLayer::Add(layer);
        auto* camGo = GameObject::Create("Camera");
        camGo->GetTransform()->SetPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<Camera>();
        cam->SetOrthographicSize(1.0f);
        auto& system = runtime.GetService<RenderSystem>();
        AddSprite(StripesTexture(160, 200, 7, 5), {0, 0, 0}, "Default", -2);
        AddSprite(SolidTexture(100, 120, {240, 240, 230, 255}), {0, 0, 0}, "Picture", 0);
        auto* mask = GameObject::Create("Mask")->AddComponent<SpriteMask>();
        mask->SetSprite(Sprite::Create(DiscTexture(45)));
        auto blobTex = DiscTexture(9);
        std::vector<SpriteRenderer*> blobs;
        for (int i = 0; i < 14; ++i) {
            auto* b = AddSprite(blobTex, {-0.35f + 0.05f * i, -0.3f + 0.04f * i, 0}, "PaintMask", i);
            b->SetColor(Color(0.2f + 0.05f * i, 0.4f, 0.9f, 0.8f));
            b->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
            blobs.push_back(b);
        }
        auto* bigBlob = AddSprite(blobTex, {0.1f, 0.1f, 0}, "PaintMask", 20);
        bigBlob->SetColor(Color(0.9f, 0.3f, 0.2f, 0.8f));
        bigBlob->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        auto* sprite = AddSprite(SolidTexture(24, 24, {200, 30, 30, 255}), {0, 0.5f, 0}, "Picture", 1);
        auto panel = Texture2D::Create(12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool rim = x == 0 || y == 0 || x == 11 || y == 7;
                panel->SetPixel32(x, y, rim ? Color32{20, 20, 60, 255} : Color32{250, 240, 200, 200});
            }
        panel->Apply();
        auto* card = AddSprite(panel, {0, -0.1f, 0}, "Template_RemoveAnim", 0);
        auto hud = system.CreateOverlay(0);
        auto dim = system.CreateOverlay(10);
        auto popup = system.CreateOverlay(11);

        for (const Frame& f : frames) {
            sprite->GetTransform()->SetPosition({f.spriteX, 0.5f, 0});
            sprite->SetSortingLayerName(f.spriteOnTop ? "Template_RemoveAnim" : "Picture");
            for (int i = 0; i < 14; ++i) blobs[size_t(i)]->SetEnabled(i >= f.firstBlob && i < f.paint);
            card->SetEnabled(f.card > 0);
            bigBlob->SetEnabled(f.bigBlob > 0);
            bigBlob->GetTransform()->SetLocalScale({f.bigBlob, f.bigBlob, 1});
            card->GetTransform()->SetLocalScale({f.card * 11, f.card * 14, 1});
            card->SetColor(Color(1, 1, 1, f.cardAlpha));
            hud->List().Clear();
            hud->List().AddRect({6, 180, 40, 12}, Color(f.hudRed, 0.5f, 0.2f, 1));
            dim->List().Clear();
            popup->List().Clear();
            if (f.dim > 0) {
                dim->List().AddRect({0, 0, 160, 200}, Color(0, 0, 0, f.dim));
                const float w = 60 + 100 * f.dim, h = 40 + 60 * f.dim;
                popup->List().AddTexture(panel, {0, 0, 12, 8},
                                         Affine2D::Translate(80 - w / 2, 100 - h / 2) * Affine2D::Scale(w, h));
            }
            system.keepBackdrop = !fresh;
            if (fresh) system.InvalidateAll();
            runtime.Step(1.0 / 60);
            const RenderStats& stats = system.LastStats();
            if (!fresh) {
                const long drawn = stats.backdropDrawnPixels;
                const Beneath how = stats.backdropPixels == 0      ? NotUsed
                                    : drawn == stats.damagedPixels ? All
                                    : drawn > 0                    ? Some
                                                                   : None;
                EXPECT_EQ(how, f.beneath) << f.what << ": " << drawn << " of " << stats.damagedPixels;
            }
            auto& fb = system.Framebuffer();
            images.emplace_back(fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height());
        }
    };
    std::vector<std::vector<uint32_t>> kept, fresh;
    play(false, kept);
    play(true, fresh);
    ASSERT_EQ(kept.size(), fresh.size());
    // A transform drawn in one pass in one play may come from its cached copy in the
    // other: the card is large on this small screen, so more than the usual share of
    // pixels may differ by that rounding (at most 3/255); a stale pixel differs by more.
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_TRUE(NearlySame(kept[k].data(), fresh[k].data(), kept[k].size(), 0.05)) << frames[k].what;
}

}  // namespace rendertest
