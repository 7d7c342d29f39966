// The peel: photographs lying exactly over the canvas on phone screens, the fold
// geometry, the manual drag (threshold, holding past it, throw clamping, the hint), and
// the automatic short and long peels.
#include <cmath>

#include "PiecesFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/peel/CurlEf.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/tutorial/TutorialController.h"

namespace pieces_test {
namespace {

using engine::Vector2;
using Game::Gameplay::Peel::CurlEffectController;
using Game::Gameplay::Peel::CurlEffectHandler;
using Game::Gameplay::Peel::UnstickType;

// Drives the peel effect through the harness and compares handle, fold mask, photographs and
// haptic calls with values worked out from the lifted corner. Prepare has to come first in a
// round: it builds the scene, runs the photographing routine and stores the effect pointer that
// the other helpers dereference. Tests with a finger then call Hem, after which touches at the
// canvas centre move the handle. Tests without one place the handle directly or call Anim. The
// effect can destroy itself during a test, so its end is watched through an engine::Ref and not
// through the plain pointer.
class PeelTest : public PiecesTest {
protected:
    // The screen, the canvas measured on it, a painted stencil sheet, and its peel effect.
    void Prepare(int width = 720, int height = 1280) {
        Build(width, height);
        auto tex = engine::render::Texture2D::Create(4, 4);
        tex->filterMode = engine::render::FilterMode::Point;
        tex->Fill({30, 160, 90, 255});
        tex->Apply();
        auto* sheet = engine::GameObject::Create("StencilSheet");
        sheet->SetLayer(Game::Scene::GameplayLayers::SHEET);
        sheet->GetTransform()->SetPosition(CanvasCenter());
        engine::Vector3 size = CanvasMax() - CanvasMin();
        sheet->GetTransform()->SetLocalScale({size.x, size.y, 1});
        auto* r = sheet->AddComponent<engine::render::SpriteRenderer>();
        // Four texels at 4 per unit make a sprite one unit wide, so a scale equal to the canvas
        // size in units covers the canvas exactly.
        r->SetSprite(engine::render::Sprite::Create(tex, {0.5f, 0.5f}, 4.0f));
        r->SetSortingLayerName("Template");
        pieces.Peel->_blockUIInput = [this](float s) { blocked.push_back(s); };
        auto* m = pieces.Peel;
        // No frame is stepped between this call and the two lines after it, so the routine has to
        // take its photographs and create the effect before StartRoutine returns. Hiding the sheet
        // any earlier would leave nothing to photograph.
        m->StartRoutine(m->TakeCompletedTemplate({CanvasCenter().x, CanvasCenter().y}, 6.96f,
                                                 pieces.Canvas->ObjectWidth_Pixel, pieces.Canvas->ObjectHeight_Pixel));
        sheet->SetActive(false);  // the state hides the real stencil in the same step
        effect = m->CurlEffectController.Get();
        ASSERT_NE(effect, nullptr);
    }
    CurlEffectHandler* handler() { return effect->_curlEffectHandler.Get(); }
    engine::Transform* handle() { return handler()->GetTransform(); }
    Vector2 HandleAt() { return Vector2(handle()->Position()); }
    // The lifted corner: the canvas's lower-left corner, on the screen pixel it falls in.
    Vector2 Corner() { return Vector2(effect->GetTransform()->Position()); }
    // Shows the hem and waits until it can be dragged.
    void Hem() {
        effect->ShowHem();
        harness->StepSeconds(0.55);
        ASSERT_TRUE(handler()->CanBeDragged);
    }
    // A finger drag that moves the handle `handleDistance` units at `degrees`.
    Vector2 DragHandle(float handleDistance, float degrees, bool release) {
        // The handle travels 1.3 times as far as the finger, hence the division: a handle distance
        // of 10.9 needs a finger move of about 8.38 units.
        float a = degrees * engine::Deg2Rad;
        Vector2 dir(std::cos(a), std::sin(a));
        Vector2 from = Vector2(CanvasCenter());
        Press(from);
        // The press gets a frame of its own, so the drag starts from the canvas centre and the
        // later move counts in full.
        harness->Step();
        Move(from + dir * (handleDistance / 1.3f));
        harness->Step();
        // Without a release the finger stays down when the helper returns, and the caller has to
        // lift it before starting another round.
        if (release) {
            harness->Release();
            harness->Step();
        }
        return dir;
    }
    engine::Ref<CurlEffectController> effectRef() { return engine::Ref<CurlEffectController>(effect); }

    CurlEffectController* effect = nullptr;
    // Collects the seconds of each request to block the interface. Prepare does not empty it, so
    // entries pile up over the rounds of one test.
    std::vector<float> blocked;
};

TEST_F(PeelTest, PhotographsLieExactlyOverTheCanvasOnPhoneScreens) {
    struct Case {
        int w, h;
    } cases[] = {{1080, 2340}, {1080, 1920}, {720, 1280}, {1080, 2640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Prepare(c.w, c.h);
        harness->Step();
        auto* front = effect->_frontSpriteRenderer.Get();
        ASSERT_TRUE(front->GetSprite());
        EXPECT_EQ(front->GetSprite()->GetTexture()->Width(), pieces.Canvas->ObjectWidth_Pixel);
        engine::render::Rect b = front->WorldBounds();
        // Both rectangles are compared in screen pixels, so the tolerance is one pixel on each
        // screen size, whatever a world unit measures there.
        engine::Vector3 lo = MainCamera().WorldToScreenPoint({b.x, b.y, 0});
        engine::Vector3 hi = MainCamera().WorldToScreenPoint({b.XMax(), b.YMax(), 0});
        engine::Vector3 clo = MainCamera().WorldToScreenPoint(CanvasMin());
        engine::Vector3 chi = MainCamera().WorldToScreenPoint(CanvasMax());
        EXPECT_NEAR(lo.x, clo.x, 1.0f);
        EXPECT_NEAR(lo.y, clo.y, 1.0f);
        EXPECT_NEAR(hi.x, chi.x, 1.0f);
        EXPECT_NEAR(hi.y, chi.y, 1.0f);
        // The photograph is the stencil as painted.
        auto tex = front->GetSprite()->GetTexture();
        // The middle texel has to equal the fill colour from Prepare exactly, so a photograph that
        // blends or shifts colours fails here.
        EXPECT_EQ(tex->GetPixel32(tex->Width() / 2, tex->Height() / 2), (engine::render::Color32{30, 160, 90, 255}));
        EXPECT_FALSE(pieces.Peel->_frontCamera->Enabled());
        EXPECT_FALSE(pieces.Peel->_backCamera->Enabled());
    }
}

TEST_F(PeelTest, TheFoldIsThePerpendicularBisectorOfCornerAndHandle) {
    Prepare();
    struct Case {
        Vector2 rel;
    } cases[] = {{{3, 3}}, {{1, 5}}, {{6, 0.5f}}};
    for (const Case& c : cases) {
        handle()->SetPosition({Corner().x + c.rel.x, Corner().y + c.rel.y, 0});
        harness->Step();
        // For a handle at (3, 3) from the corner, theta is 45 degrees: the mask sits at (1.5, 1.5)
        // turned to -45, and the handle is turned to 2 * 45 - 180 = -90. Angles are wrapped before
        // comparing because the same rotation can be given as -90 or 270.
        float theta = std::atan2(c.rel.y, c.rel.x) * engine::Rad2Deg;
        Vector2 mid = Corner() + c.rel * 0.5f;
        auto* mask = effect->_curlEf->_Mask.Get();
        EXPECT_NEAR(glm::distance(Vector2(mask->Position()), mid), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::math::WrapAngle(mask->EulerAngles().z), theta - 90, 1e-2f);
        EXPECT_NEAR(engine::math::WrapAngle(handle()->EulerAngles().z), engine::math::WrapAngle(2 * theta - 180),
                    1e-2f);
    }
    // Out of bounds (left of the corner): put back at the last valid place, then home.
    Vector2 last = HandleAt();
    handle()->SetPosition({Corner().x - 1, Corner().y + 2, 0});
    harness->Step();
    EXPECT_TRUE(handler()->HandlerIsOutOfBounds);
    // The way home may already have begun in this frame, so the tolerance is wider than the one
    // for the final resting place.
    EXPECT_NEAR(glm::distance(HandleAt(), last), 0.0f, 0.05f);
    harness->StepSeconds(0.55);
    EXPECT_NEAR(glm::distance(HandleAt(), handler()->StartPosition()), 0.0f, 1e-3f);
    EXPECT_FALSE(handler()->HandlerIsOutOfBounds);
}

TEST_F(PeelTest, TheFlatPartShowsWholeAndTheLiftedPartNotAtAll) {
    Prepare();
    // The back photograph is folded over onto the flat part and would cover some of the sampled
    // points.
    effect->_backSpriteRenderer->SetEnabled(false);  // the front alone
    handle()->SetPosition({Corner().x + 6, Corner().y + 8, 0});
    harness->Step(2);
    // The fold passes through the midpoint (3, 4) at right angles to the corner-handle
    // line: points with 0.6 x + 0.8 y > 5 (relative to the corner) still lie flat.
    auto& fb = engine::render::RenderSystem::Get().Framebuffer();
    const engine::render::Color32 sheet{30, 160, 90, 255};
    int flat = 0, lifted = 0;
    // Takes 98 rows in three columns. At (0.4, 0.3) side is 0.24 + 0.24 - 5 = -4.52, so that point
    // is lifted; at (10.3, 0.3) it is 6.18 + 0.24 - 5 = 1.42, so that one lies flat.
    for (float y = 0.3f; y < 13.6f; y += 0.137f) {
        for (float x : {0.4f, 5.3f, 10.3f}) {
            float side = 0.6f * x + 0.8f * y - 5.0f;
            if (std::fabs(side) < 0.3f) continue;  // the fold's own soft edge
            engine::Vector3 s = MainCamera().WorldToScreenPoint({Corner().x + x, Corner().y + y, 0});
            engine::render::Color32 c = fb.GetPixel32(int(s.x), int(s.y));
            auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            bool isSheet = near(c.r, sheet.r) && near(c.g, sheet.g) && near(c.b, sheet.b) && c.a == 255;
            if (side > 0) {
                EXPECT_TRUE(isSheet) << x << ", " << y << ": no seam anywhere on the flat part";
                ++flat;
            } else {
                EXPECT_FALSE(isSheet) << x << ", " << y << ": the lifted part is gone";
                ++lifted;
            }
        }
    }
    // These minimums keep the test from passing with hardly any points checked, for instance if
    // the sampling range or the skipped band changed.
    EXPECT_GT(flat, 100);
    EXPECT_GT(lifted, 5);
}

TEST_F(PeelTest, ReleasedBelowTheThresholdDropsBackAboveItFliesOff) {
    struct Case {
        float handleDistance;
        // The two distances bracket a threshold of about 11 units. The row that drops back must
        // stay first: it expects no blocking request, and the peeling row adds one to the shared
        // list.
        bool peels;
    } cases[] = {{10.9f, false}, {11.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handleDistance);
        Prepare();
        Hem();
        EXPECT_NEAR(glm::distance(HandleAt(), Corner() + Vector2(2.05f, 2.05f)), 0.0f, 1e-3f) << "the hem";
        auto ref = effectRef();
        SetVibration(true);
        // Cleared after the hem has been shown, so the ticks counted below come from the drag
        // alone.
        Haptics::ClearCalls();
        DragHandle(c.handleDistance, 60, true);
        EXPECT_GE(Count(HapticType::MediumImpact), 1) << "medium ticks while the corner is being peeled";
        // One frame after the release this still reports the dragged distance, even when the
        // corner is about to drop back.
        EXPECT_NEAR(handler()->HandlerDistanceFromOrigin(), c.handleDistance, 0.01f);
        harness->StepSeconds(0.8);
        if (c.peels) {
            EXPECT_TRUE(effect->PeelingCompleted);
            EXPECT_EQ(blocked, std::vector<float>{3.0f}) << "taps on the interface blocked for 3 s";
            EXPECT_EQ(pieces.Peel->FrontSprite(), nullptr) << "photographs freed";
            // The effect object is gone after this wait, so from here on only the Ref may be
            // looked at.
            harness->StepSeconds(1.05);
            EXPECT_FALSE(ref) << "destroyed 1 s after the throw";
        } else {
            EXPECT_FALSE(effect->PeelingCompleted);
            EXPECT_TRUE(handler()->CanBeDragged);
            EXPECT_NEAR(glm::distance(HandleAt(), handler()->StartPosition()), 0.0f, 1e-3f);
            EXPECT_TRUE(blocked.empty());
        }
    }
}

TEST_F(PeelTest, HoldingTheFingerPastTheThresholdPeelsWithoutARelease) {
    Prepare();
    Hem();
    Vector2 from = Vector2(CanvasCenter());
    Press(from);
    // Each step moves the finger about 0.547 units and the handle 1.3 times that, about 0.711. The
    // handle is at 10.66 after 15 moves and at 11.37 after 16, so the threshold is crossed well
    // before the loop ends.
    for (int i = 1; i <= 20; ++i) {
        harness->Step();
        Move(from + Vector2(0.5f, 0.6f) * (float(i) * 0.7f));
    }
    harness->StepSeconds(0.8);
    EXPECT_TRUE(effect->PeelingCompleted);
    EXPECT_TRUE(engine::Input::GetMouseButton(0)) << "the finger is still down";
}

TEST_F(PeelTest, ThrowTargetIsClampedToOneUnitRightOfAndAboveTheCorner) {
    struct Case {
        float degrees;
        bool clampX, clampY;
    } cases[] = {{-5, false, true}, {95, true, false}, {45, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Prepare();
        Hem();
        // The finger is held, so passing the threshold is what starts the throw. It is lifted only
        // after the checks, which leaves the input clear for the next round.
        Vector2 dir = DragHandle(11.1f, c.degrees, false);
        Vector2 thrownFrom = handler()->StartPosition() + dir * 11.1f;
        harness->StepSeconds(0.8);
        ASSERT_TRUE(effect->PeelingCompleted);
        // The throw adds 32 units along the drag. At -5 degrees the height above the corner would
        // be 2.05 - 0.97 - 2.79 = -1.71, so it is clamped to 1; at 45 degrees both parts come to
        // about 32.5 and stay as they are.
        Vector2 expected = thrownFrom + dir * 32.0f;
        if (c.clampX) expected.x = Corner().x + 1;
        if (c.clampY) expected.y = Corner().y + 1;
        EXPECT_NEAR(HandleAt().x, expected.x, 0.02f);
        EXPECT_NEAR(HandleAt().y, expected.y, 0.02f);
        harness->Release();
        harness->Step();
    }
    // A swipe to the lower left clamps both.
    Prepare();
    Hem();
    Vector2 from = Vector2(CanvasCenter());
    Press(from);
    harness->Step();
    // This moves the handle only about 0.55 units, far below the threshold, so no throw starts and
    // the target is asked for directly.
    Move(from + Vector2(-0.3f, -0.3f));
    harness->Step();
    Vector2 target = handler()->GetPeelTargetPosition();
    EXPECT_NEAR(target.x, Corner().x + 1, 1e-3f);
    EXPECT_NEAR(target.y, Corner().y + 1, 1e-3f);
}

TEST_F(PeelTest, PeelHintStaysOnGuidedLevelsUntilThePeelAndGoesOnFirstTouchLater) {
    struct Case {
        int level;
        bool shownAfterFirstTouch;
    } cases[] = {{0, true}, {2, true}, {3, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Prepare();
        SetLevel(c.level);
        pieces.Tutorial->SetPeelTutorialActive(true);
        Hem();
        DragHandle(4, 60, true);  // a first touch that does not peel
        EXPECT_EQ(pieces.Tutorial->PeelTutorialActive, c.shownAfterFirstTouch);
        // The corner has to fall back to the hem before it can be dragged again; the second drag,
        // at 11.5 units, then passes the threshold.
        harness->StepSeconds(0.55);
        DragHandle(11.5f, 60, true);
        EXPECT_FALSE(pieces.Tutorial->PeelTutorialActive) << "hidden by the completed peel at the latest";
    }
}

TEST_F(PeelTest, ShortAutomaticPeelIsFasterThanTheLongOne) {
    float seconds[2] = {0, 0};
    const UnstickType types[2] = {UnstickType::Short, UnstickType::Long};
    // Short and long alternate over four rounds, so each kind runs twice, and the slowest run of
    // each is kept for the final comparison.
    for (int round = 0; round < 4; ++round) {
        int k = round % 2;
        Prepare();
        auto ref = effectRef();
        int completions = 0;
        SetVibration(true);
        Haptics::ClearCalls();
        effect->Anim(types[k], [&] { ++completions; });
        // The speed may lie anywhere within a band 0.4 wide. The long peel has the higher follower
        // speed and still has to last longer, so this number alone does not tell the duration.
        float speed = effect->FollowerSpeed();
        if (k == 0) {
            EXPECT_GE(speed, 1.518f - 1e-4f);
            EXPECT_LE(speed, 1.918f + 1e-4f);
        } else {
            EXPECT_GE(speed, 3.993f - 1e-4f);
            EXPECT_LE(speed, 4.393f + 1e-4f);
        }
        EXPECT_EQ(effect->_frontSpriteRenderer->SortingLayerName(), "Template_RemoveAnim");
        double t = 0;
        // The effect removes itself in the frame it completes: gone counts as done.
        while (!pieces.Peel->IsPeelingCompleted() && t < 10) {
            harness->Step();
            t += harness->Dt();
        }
        EXPECT_EQ(completions, 1);
        // Two frames of slack allow for the start and the end: a peel of 90 frames needs at least
        // 88 ticks.
        EXPECT_GE(Count(HapticType::LightImpact), int(t / harness->Dt()) - 2) << "a light tick every frame of the peel";
        EXPECT_EQ(pieces.Peel->FrontSprite(), nullptr);
        EXPECT_FALSE(ref) << "the effect removes itself at the end of its path";
        seconds[k] = std::max(seconds[k], float(t));
        if (k == 0)
            EXPECT_LT(t, 2.0);
        else
            EXPECT_GT(t, 2.0);
    }
    EXPECT_LT(seconds[0], seconds[1]);
}

TEST_F(PeelTest, ANewPhotographReplacesALiveEffect) {
    Prepare();
    auto first = effectRef();
    pieces.Peel->StartRoutine(pieces.Peel->TakeCompletedTemplate({CanvasCenter().x, CanvasCenter().y}, 6.96f,
                                                                 pieces.Canvas->ObjectWidth_Pixel,
                                                                 pieces.Canvas->ObjectHeight_Pixel));
    // The old effect is checked after a frame has passed, which gives its destruction time to be
    // carried out.
    harness->Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(pieces.Peel->CurlEffectController);
}

}  // namespace
}  // namespace pieces_test
