// Pictures built from picture data: parts and stage objects, stencil layers and their
// mask ranges, the mini stencils' timing and landing, patterns and the finish.
#include <gtest/gtest.h>

#include <cstdio>

#include "PaintingFixture.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Audio.h"
#include "game/gameplay/picture/Picture_CompleteBackground.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"
#include "game/gameplay/picture/Picture_Logic.h"
#include "game/gameplay/picture/Picture_Template.h"
#include "game/gameplay/picture/Picture_Visual.h"
#include "tests/support/RequiredContent.h"

namespace {

using namespace engine;
using namespace engine::render;
using namespace Game::Gameplay::Picture;
using Game::Scene::Pictures::PictureData;
using Game::Scene::Pictures::PictureTemplates;
using painting_test::PaintingScene;

// `n` stages, each a band of the canvas.
PictureData Bands(int n) {
    PictureData d;
    d.Name = "bands";
    for (int i = 0; i < n; ++i) {
        PictureData::Stage st;
        char path[160];
        // Each band is 560 / n units high less a gap of 4, so neighbours never touch. With n = 2,
        // stage 0 spans y 40 to 316 and stage 1 spans 320 to 596; the rasterising test below
        // relies on these numbers.
        const double y0 = 40 + i * 560.0 / n, y1 = y0 + 560.0 / n - 4;
        std::snprintf(path, sizeof path, "M40 %.1f L460 %.1f L460 %.1f L40 %.1f Z", y0, y0, y1, y1);
        st.Paths.push_back({path, false});
        // Red climbs by 0.1 a stage and wraps after ten, so neighbouring stages differ in colour.
        // Alpha is 1, which lets a test tell a stage that was made transparent from an untouched
        // one.
        st.Color = Color(0.1f * float(i % 10), 0.5f, 0.8f, 1);
        d.Stages.push_back(st);
    }
    return d;
}

// The lambda holds its own copy of the data and builds the picture when Instantiate runs it. The
// tests construct their PaintingScene before calling this.
PictureController* Spawn(const PictureData& d) {
    GameObject* go = Instantiate([d] { return PictureTemplates::BuildPicture(d); });
    return go->GetComponent<PictureController>();
}

// Looks the layer up by name, so an expectation depends on the order within the layer and not on
// the number the layer happens to have.
SortingPosition Pos(const char* layer, int order) { return {SortingLayer::GetLayerValueFromName(layer), order}; }

// The path is relative to the stencil. A missing child and a child without a mask both give null,
// so callers assert on the result before they use it.
SpriteMask* MaskAt(GameObject* stencil, const char* path) {
    Transform* t = stencil->GetTransform()->Find(path);
    return t ? t->GetGameObject()->GetComponent<SpriteMask>() : nullptr;
}

TEST(PictureTemplate, StencilLayersAndMaskRangesOfAThreeStagePicture) {
    PaintingScene s;
    PictureController* pc = Spawn(Bands(3));
    // Child 2 is the last of the three stages. The index matters below, because the lower end of
    // the out-template hole's range is that same number, Picture 2.
    GameObject* stencil = pc->_picture_Template->GetTransform()->GetChild(2)->GetGameObject();
    EXPECT_EQ(stencil->name, "Stage_02");
    struct Case {
        const char* mask;
        int layer;
        SortingPosition back, front;
    };
    // The ranges differ by what each hole has to cut. The out-template hole starts at the stage's
    // own index, the overlay hole at Picture 0, and the other two begin at the template layer and
    // so leave the picture layer alone.
    for (Case c : {Case{"OutTemplate/OutTemplate_Hole", 10, Pos("Picture", 2), Pos("Template", 0)},
                   Case{"OverlayTemplate/OverlayTemplate_Hole", 11, Pos("Picture", 0), Pos("Template", 0)},
                   Case{"OverlayForScreenShotTemplate/OverlayForScreenShotTemplate_Hole", 13, Pos("Template", 0),
                        Pos("PaintMask", 10)},
                   Case{"DebondMask", 12, Pos("Template", 0), Pos("PaintMask", 0)}}) {
        SpriteMask* m = MaskAt(stencil, c.mask);
        ASSERT_TRUE(m) << c.mask;
        EXPECT_TRUE(m->IsCustomRangeActive()) << c.mask;
        EXPECT_EQ(m->GetGameObject()->Layer(), c.layer) << c.mask;
        EXPECT_EQ(m->Back(), c.back) << c.mask;
        EXPECT_EQ(m->Front(), c.front) << c.mask;
        // Compares the sprite object itself: the masks share the stage's rasterised shape, so a
        // hole cannot drift from the paint it belongs to.
        EXPECT_EQ(m->GetSprite(), pc->Stages()[2].Sprite) << c.mask;
    }
    // The stage's own paint is inside its out-template hole's range; the stage below is not.
    SpriteMask* out = MaskAt(stencil, "OutTemplate/OutTemplate_Hole");
    // The back end of a range is exclusive. This mask's back is Picture 2, so order 2 is outside
    // and order 3 is the first one inside, which means stage 2's paint is drawn at its index plus
    // one.
    EXPECT_FALSE(out->Affects(Pos("Picture", 2)));
    EXPECT_TRUE(out->Affects(Pos("Picture", 3)));
    struct Sheet {
        const char* path;
        int layer;
        SortingPosition pos;
        float alpha;
    };
    // Each sheet has the same layer as the hole in its group and sits exactly at that hole's front
    // position: Template 0 twice, then PaintMask 10. If one of the pair moves, the other has to
    // move with it.
    for (Sheet c : {Sheet{"OutTemplate/OutTemplate_SpriteRenderer", 10, Pos("Template", 0), 1.0f},
                    Sheet{"OverlayTemplate/OverlayTemplate_SpriteRenderer", 11, Pos("Template", 0), 100 / 255.0f},
                    Sheet{"OverlayForScreenShotTemplate/OverlayForScreenShotTemplate_SpriteRenderer", 13,
                          Pos("PaintMask", 10), 100 / 255.0f}}) {
        auto* r = stencil->GetTransform()->Find(c.path)->GetGameObject()->GetComponent<SpriteRenderer>();
        EXPECT_EQ(r->GetGameObject()->Layer(), c.layer) << c.path;
        EXPECT_EQ(r->GetSortingPosition(), c.pos) << c.path;
        EXPECT_FLOAT_EQ(r->GetColor().a, c.alpha) << c.path;
        // A sheet is the whole canvas sprite, and the stage's shape appears in it as a gap because
        // the sheet is drawn only outside the mask.
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask) << c.path;
        EXPECT_EQ(r->GetSprite(), pc->_canvasSprite) << c.path;
    }
}

TEST(PictureTemplate, StageNamesAndNumberLabels) {
    PaintingScene s;
    // Thirteen stages take the index past nine, where names and labels could go wrong.
    PictureController* pc = Spawn(Bands(13));
    ASSERT_EQ(pc->Stages().size(), 13u);
    // The four parts keep their stages in the same child order, so one stage index addresses the
    // same stage in each of them.
    for (auto* part : {pc->_picture_Visual->GetTransform(), pc->_picture_Logic->GetTransform(),
                       pc->_picture_Template->GetTransform(), pc->_picture_Frame->GetTransform()}) {
        ASSERT_EQ(part->ChildCount(), 13);
        EXPECT_EQ(part->GetChild(3)->GetGameObject()->name, "Stage_03");
        // The name is the fixed text "Stage_0" followed by the index, not a number padded to two
        // digits, so index 12 gives Stage_012.
        EXPECT_EQ(part->GetChild(12)->GetGameObject()->name, "Stage_012");
    }
    // Labels count from one while children count from zero, so child 9 shows 10.
    auto* label = pc->_picture_Frame->GetTransform()->GetChild(9)->Find("Frame/NumberLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetGameObject()->GetComponentInChildren<TextRenderer>(true)->Text(), "10");
}

TEST(PictureTemplate, BakedLevelPictureBindsPartsAndStagesInOrder) {
    if (painting_test::BakedAssets().empty()) SKIP_WITHOUT_CONTENT("no baked assets in this build");
    PaintingScene s;
    PictureData data;
    std::string error;
    // The data is loaded a second time, apart from the prefab, to have something to compare the
    // built stages with.
    ASSERT_TRUE(PictureTemplates::LoadPictureData("Game/Pictures/mushroom", data, error)) << error;
    GameObject* root = Instantiate(PictureTemplates::ForPicture("Game/Pictures/mushroom"));
    auto* pc = root->GetComponent<PictureController>();
    ASSERT_TRUE(pc);
    ASSERT_EQ(pc->Stages().size(), data.Stages.size());
    std::vector<std::string> parts;
    for (Transform* t : root->GetTransform()->Children()) parts.push_back(t->GetGameObject()->name);
    // Each name is searched for on its own, so this checks that the parts exist, not their order
    // among the children.
    for (const char* name : {"Picture_Visual", "Picture_Logic", "Picture_Template", "Picture_Frame",
                             "Picture_CompleteBackground", "Picture_Audio"})
        EXPECT_NE(std::find(parts.begin(), parts.end(), name), parts.end()) << name;

    GameObject* first = pc->InitializePicture();
    EXPECT_EQ(pc->CurrentStageIndex, 0);
    EXPECT_EQ(pc->_picture_Logic->CurrentIndex(), 0);
    EXPECT_EQ(pc->_picture_Template->CurrentIndex(), 0);
    // The visual part starts one step behind the logic and template parts: index -1 means no stage
    // is shown yet, and the loop below finds the stage renderers at alpha 0.
    EXPECT_EQ(pc->_picture_Visual->CurrentIndex(), -1);
    ASSERT_EQ(pc->_picture_Logic->StagesGO().size(), data.Stages.size());
    for (size_t i = 0; i < data.Stages.size(); ++i) {
        GameObject* logic = pc->_picture_Logic->StagesGO()[i].Get();
        EXPECT_EQ(logic->name, "Stage_0" + std::to_string(i));
        // Of the logic stages only the current one is active; the rest wait until GoNextTemplate()
        // reaches them.
        EXPECT_EQ(logic->ActiveSelf(), i == 0);
        EXPECT_EQ(logic->Layer(), 8);
        EXPECT_EQ(logic->GetComponent<SpriteRenderer>()->GetSprite(), pc->Stages()[i].Sprite);
        EXPECT_EQ(pc->_picture_Visual->StageSpriteRenderers()[i]->GetColor().a, 0.0f);
        // Both sides are set to alpha 1, so only red, green and blue are compared.
        EXPECT_EQ(pc->Stages()[i].Color.WithAlpha(1), data.Stages[i].Color.WithAlpha(1));
    }
    EXPECT_EQ(first, pc->_picture_Template->StagesGO()[0].Get());
    EXPECT_FALSE(first->ActiveSelf());  // until its mini stencil is pinned
    EXPECT_TRUE(pc->CanGoNextTemplate());
}

TEST(PictureTemplate, RasterisedShapeLiesWhereTheCanvasSaysAndBrokenDataIsReported) {
    PaintingScene s;
    PictureData d = Bands(2);
    // The line command has one coordinate where it needs two, so this path cannot be parsed.
    d.Stages[1].Paths = {{"M10 10 L20 Q", false}};
    std::vector<PictureStage> stages = PictureTemplates::RasterizeStages(d, PictureTemplates::CanvasPixelsPerUnit());
    ASSERT_EQ(stages.size(), 1u);  // the broken stage is left out, with an error
    EXPECT_GE(s.H().Logs().Count(LogLevel::Error), 1);
    const Rect b = stages[0].Sprite->LocalBounds();
    // Band 0 spans canvas x 40..460, y 40..316 (y down) on a 500 x 650 canvas.
    const float k = PictureTemplates::CANVAS_WIDTH / 500.0f;
    // The sprite's origin is the canvas centre, (250, 325), and y turns from down to up. The band
    // therefore runs from -210k to 210k across, and its canvas edges y 40 and 316 become 285k at
    // the top and 9k at the bottom.
    EXPECT_NEAR(b.x, (40 - 250) * k, 0.05f);
    EXPECT_NEAR(b.XMax(), (460 - 250) * k, 0.05f);
    EXPECT_NEAR(b.YMax(), (325 - 40) * k, 0.05f);
    EXPECT_NEAR(b.y, (325 - 316) * k, 0.05f);

    // A missing picture still spawns, without stages, and says why.
    GameObject* root = Instantiate(PictureTemplates::ForPicture("Game/Pictures/no-such-picture"));
    // A failed load still yields a root with a controller, so a caller has to look at Stages() and
    // not at the pointer to notice it.
    EXPECT_TRUE(root->GetComponent<PictureController>()->Stages().empty());
    EXPECT_TRUE(s.H().Logs().Contains("Couldn't load the picture"));
}

struct Landing {
    int inputs = 0, unlocks = 0, fingers = 0, tutorials = 0;
};

TEST(PictureFrame, FirstStencilTimelineAndLandingEffects) {
    struct Case {
        bool home;
        int level;
        bool effects, tutorial;
    };
    // The effects depend on the home screen being closed, and the tutorial also needs level 0. The
    // third case has level 0 but is behind the home screen, so it gets neither.
    for (Case c : {Case{false, 0, true, true}, Case{false, 3, true, false}, Case{true, 0, false, false}}) {
        PaintingScene s;
        // The callbacks hold shared copies of the counters. This local is destroyed before the
        // scene, so a callback that runs during teardown still has counters to write to.
        auto landing = std::make_shared<Landing>();
        auto& l = s.Links();
        l.IsHomeScreen = [home = c.home] { return home; };
        l.CurrentLevelIndex = c.level;
        // Adding the bool counts only the calls that switch input on; a call with false adds
        // nothing.
        l.SetAllowInput = [landing](bool v) { landing->inputs += v; };
        l.UnlockAvailableButtons = [landing] { ++landing->unlocks; };
        l.ShowFingerOnButton = [landing] { ++landing->fingers; };
        l.SetFirstLevelTutorialActive = [landing](bool v, bool) { landing->tutorials += v; };

        PictureController* pc = Spawn(Bands(3));
        GameObject* stencil = pc->InitializePicture();
        auto heads = pc->_picture_Frame->FrameStages();
        Transform* head = heads[0]->GetTransform();
        // The mini stencil waits off to the left at a fifth of its size. It slides to x = -4 first
        // and reaches full scale only when it lands.
        EXPECT_FLOAT_EQ(head->LocalPosition().x, -20.0f);
        EXPECT_FLOAT_EQ(head->LocalScale().x, 0.2f);
        s.H().StepSeconds(1.6);  // slid into view, pin not started
        EXPECT_NEAR(head->LocalPosition().x, -4.0f, 1e-3f);
        EXPECT_FALSE(stencil->ActiveSelf());
        s.H().StepSeconds(1.0);  // 2.6 s: still flying
        EXPECT_FALSE(stencil->ActiveSelf());
        EXPECT_EQ(landing->inputs, 0);
        EXPECT_FALSE(s.paint->CapturePending());
        s.H().StepSeconds(0.2);  // 2.8 s: landed at 2.75
        EXPECT_TRUE(stencil->ActiveSelf()) << "the stencil is switched on 1 s after the pin started";
        EXPECT_NEAR(head->LocalScale().x, 1.0f, 1e-4f);
        EXPECT_EQ(landing->inputs, c.effects ? 1 : 0);
        EXPECT_EQ(landing->unlocks, c.effects ? 1 : 0);
        EXPECT_EQ(landing->fingers, c.effects ? 1 : 0);
        EXPECT_EQ(landing->tutorials, c.tutorial ? 1 : 0);
        EXPECT_EQ(s.paint->FirstCaptureFinished(), c.effects);  // measured in the landing frame
        // Behind the home screen the stencil is switched on all the same, but the mini stencil
        // does not count as landed, which goes with it staying visible below.
        EXPECT_EQ(heads[0]->Landed(), c.effects);
        // The next mini stencil slid in and shows its number.
        EXPECT_NEAR(heads[1]->GetTransform()->LocalPosition().x, -4.0f, 1e-3f);
        s.H().StepSeconds(0.6);
        // A landed mini stencil fades away; one that landed behind the home screen stays.
        EXPECT_EQ(heads[0]->GetGameObject()->ActiveSelf(), !c.effects);
    }
}

TEST(PictureFrame, LaterStagePinsPlaysTheLandedSoundAndOneStagePictureEndsAtOnce) {
    {
        // The braces end this scene before the next PaintingScene is made, so the two never exist
        // together.
        PaintingScene s;
        PictureController* pc = Spawn(Bands(1));
        GameObject* stencil = pc->InitializePicture();
        EXPECT_FALSE(pc->CanGoNextTemplate());
        // The pin starts at 1.75 s and takes 1 s. This stops at 2.70 s, just short of the landing,
        // and the next step of 0.1 s goes past it to 2.80 s.
        s.H().StepSeconds(1.75 + 0.95);
        EXPECT_FALSE(stencil->ActiveSelf());
        s.H().StepSeconds(0.1);
        EXPECT_TRUE(stencil->ActiveSelf());
        EXPECT_EQ(pc->_picture_Frame->QueueLength(), 0u);
    }
    PaintingScene s;
    PictureController* pc = Spawn(Bands(2));
    pc->InitializePicture();
    // Long enough for the first landing at 2.75 s and the fade of its mini stencil to be over
    // before the stage is finished.
    s.H().StepSeconds(3.5);
    pc->EnableFinishedTemplate();
    pc->FadePictureVisual();
    s.H().StepSeconds(0.25);
    EXPECT_NEAR(pc->_picture_Visual->StageSpriteRenderers()[0]->GetColor().a, 1.0f, 1e-3f);
    // Moves logic and template on together and returns the new stage's stencil, which is still
    // inactive until its own pin lands.
    GameObject* second = pc->GoNextTemplate();
    EXPECT_EQ(pc->CurrentStageIndex, 1);
    EXPECT_EQ(pc->CurrentPictureLogic.Get(), pc->_picture_Logic->StagesGO()[1].Get());
    EXPECT_FALSE(pc->_picture_Logic->StagesGO()[0]->ActiveSelf());
    EXPECT_FALSE(pc->_picture_Template->StagesGO()[0]->ActiveSelf());
    // Index 1 is the last of two stages.
    EXPECT_FALSE(pc->CanGoNextTemplate());
    // A later stage has no 1.75 s wait before its pin, because its mini stencil slid into view
    // while the one before it landed. Only the 1 s flight remains.
    s.H().StepSeconds(1.05);
    EXPECT_TRUE(second->ActiveSelf());
    auto* audio = pc->_picture_Audio.Get();
    // Checks which clip the audio source was given, not that it is playing.
    EXPECT_EQ(audio->_audioSource->Clip(), audio->_templateBedOnEaselClip);
}

TEST(PicturePattern, ApplySwapRemoveAndApplyAgain) {
    PaintingScene s;
    auto patternA = Sprite::Create(Texture2D::Create(8, 8)), patternB = Sprite::Create(Texture2D::Create(8, 8));
    // Index 0 gives the first pattern and any other index the second, so the sprite found on a
    // renderer tells which call was applied last.
    s.Links().GetPattern = [&](ExtraColorType, int i) { return i == 0 ? patternA : patternB; };
    PictureController* pc = Spawn(Bands(3));
    pc->InitializePicture();
    Transform* stencil = pc->_picture_Template->StagesGO()[0]->GetTransform();
    // A destroyed object can stay in the child list until the frame ends. Leaving out those
    // already marked for destruction lets the count be right without stepping a frame.
    auto patternLayers = [&] {
        int n = 0;
        for (Transform* t : stencil->Children())
            n += t->GetGameObject()->name == "ExtraColor" && t->GetGameObject()->IsAlive() &&
                 !t->GetGameObject()->IsDestroyRequested();
        return n;
    };
    pc->TransformStageToExtra(0);
    EXPECT_TRUE(s.Links().StageUseExtraColor);
    // Applied over the first pattern with no frame in between: the pattern is swapped, and there
    // is still one layer, not two.
    pc->TransformStageToExtra(1);
    EXPECT_EQ(patternLayers(), 1);
    auto* layer = pc->_picture_Template->_extraColorSpriteRenderer.Get();
    EXPECT_EQ(layer->GetSprite(), patternB);
    EXPECT_EQ(layer->GetSortingPosition(), Pos("Picture", 0));
    EXPECT_EQ(layer->GetGameObject()->Layer(), 9);
    EXPECT_EQ(layer->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    auto* visual = pc->_picture_Visual->StageSpriteRenderers()[0].Get();
    EXPECT_EQ(visual->GetSprite(), patternB);
    // The pattern sprite is a plain rectangle, so a mask has to cut it to the stage's shape. The
    // default sprite already has that shape, which is why the interaction returns to None later.
    EXPECT_EQ(visual->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);

    pc->TransformStageToDefult();
    EXPECT_FALSE(s.Links().StageUseExtraColor);
    EXPECT_EQ(visual->GetSprite(), pc->Stages()[0].Sprite);
    EXPECT_EQ(visual->MaskInteraction(), SpriteMaskInteraction::None);
    // The visual is back to normal at once, but the pattern layer on the stencil takes a moment to
    // go, so time has to pass before it is counted.
    s.H().StepSeconds(0.35);
    EXPECT_EQ(patternLayers(), 0);
    pc->TransformStageToExtra(0);
    EXPECT_EQ(patternLayers(), 1);
    // The second apply makes a new layer. The old pointer belongs to the removed one, so it is
    // compared here and not dereferenced.
    EXPECT_NE(pc->_picture_Template->_extraColorSpriteRenderer.Get(), layer);
}

TEST(PictureFinish, CompleteWithoutCallbackShowsEverythingAndGrowsTheBackground) {
    PaintingScene s;
    int fades = 0;
    // Counts only fades down to silence.
    s.Links().FadeMusic = [&](float v) { fades += v == 0; };
    PictureController* pc = Spawn(Bands(2));
    pc->InitializePicture();
    auto* bg = pc->_picture_CompleteBackground.Get();
    EXPECT_FLOAT_EQ(bg->GetTransform()->LocalScale().x, 0.0f);
    // Completes while stage 0 is current and nothing is painted, so the visual stages switched on
    // below include ones that were never reached.
    pc->CompletePicture(nullptr);
    EXPECT_EQ(fades, 1);
    for (auto& go : pc->_picture_Visual->StagesGO()) EXPECT_TRUE(go->ActiveSelf());
    for (auto& go : pc->_picture_Logic->StagesGO()) EXPECT_FALSE(go->ActiveSelf());
    for (auto& go : pc->_picture_Template->StagesGO()) EXPECT_FALSE(go->ActiveSelf());
    auto* audio = pc->_picture_Audio.Get();
    EXPECT_EQ(audio->_audioSource->Clip(), audio->_pictureCompletedClip);
    s.H().StepSeconds(0.35);
    EXPECT_NEAR(bg->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(GameObject::Find("Stars"));
    s.H().StepSeconds(3.0);
    EXPECT_FALSE(GameObject::Find("Stars"));
    s.H().StepSeconds(1.0);  // the wobble ends where it started
    EXPECT_NEAR(pc->_picture_Visual->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
}

TEST(PictureVisual, RendererOffThePictureLayerIsLeftOut) {
    PaintingScene s;
    // The layer is changed inside the template function, so the picture already has the wrong
    // layer when Instantiate hands it over.
    GameObject* go = Instantiate([] {
        GameObject* root = PictureTemplates::BuildPicture(Bands(2));
        auto* pc = root->GetComponent<PictureController>();
        pc->_picture_Visual->GetTransform()
            ->GetChild(1)
            ->GetGameObject()
            ->GetComponent<SpriteRenderer>()
            ->SetSortingLayerName("Template");
        return root;
    });
    auto* pc = go->GetComponent<PictureController>();
    // A renderer that is left out keeps its place as a null entry, so the index still matches the
    // stage. Code that walks this list has to check each entry.
    const auto& renderers = pc->_picture_Visual->StageSpriteRenderers();
    EXPECT_TRUE(renderers[0]);
    EXPECT_FALSE(renderers[1]);
    // The left-out renderer also keeps the alpha of 1 it was built with, so it is not hidden with
    // the others.
    EXPECT_EQ(
        pc->_picture_Visual->GetTransform()->GetChild(1)->GetGameObject()->GetComponent<SpriteRenderer>()->GetColor().a,
        1.0f);
}

}  // namespace
