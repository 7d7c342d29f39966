// Timing and switching rules of the canvas framework, driven frame by frame through the
// in-process harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/ui/framework/UIAttachedCanvas.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIConditionalInitialTransform.h"
#include "game/ui/framework/UIElement.h"
#include "game/ui/framework/UIMasterCanvas.h"

using namespace BUI;
using engine::GameObject;

namespace {

// Fixture that builds a small canvas tree under one master object and steps it at a fixed 60
// frames a second on a 1080 x 1920 screen. A test adds the UIMasterCanvas, then canvases and
// elements, sets their animation records, and calls Activate() last; only then does `master` point
// at something. Canvases made by AddCanvas log their four animation events into `events` with the
// frame number, so tests can compare both order and timing. Game time moves only when the harness
// steps, so two checks with no step between them look at the same frame.
struct Framework : ::testing::Test {
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    GameObject* masterObject = nullptr;
    UIMasterCanvas* master = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        masterObject = GameObject::Create("Master");
        // Kept inactive while the test builds the tree, so canvases and elements are fully
        // configured by the time Activate() switches the master on.
        masterObject->SetActive(false);
    }
    UICanvas* AddCanvas(const std::string& name) {
        GameObject* go = GameObject::Create(name, masterObject->GetTransform());
        auto* c = go->AddComponent<UICanvas>();
        c->SetCanvasName(name);
        Record(c, name);
        return c;
    }
    // Entries look like "A.inStart@12". The handlers copy `name` because they outlive this call,
    // while the reference may belong to a temporary string; `this` is captured to reach `events`.
    void Record(UICanvas* c, const std::string& name) {
        c->OnInAnimationStart += [this, name] { events.push_back(name + ".inStart@" + Frame()); };
        c->OnInAnimationEnd += [this, name] { events.push_back(name + ".inEnd@" + Frame()); };
        c->OnOutAnimationStart += [this, name] { events.push_back(name + ".outStart@" + Frame()); };
        c->OnOutAnimationEnd += [this, name] { events.push_back(name + ".outEnd@" + Frame()); };
    }
    static std::string Frame() { return std::to_string(engine::Time::FrameCount()); }
    static UIElement* AddElement(UICanvas* c, const std::string& name) {
        GameObject* go = GameObject::Create(name, c->GetTransform());
        return go->AddComponent<UIElement>();
    }
    // Switches on both the element's in-animations and the scale record. HiddenScale is left at
    // its default, so a test that depends on the starting scale sets it itself.
    static void ScaleIn(UIElement* e, float duration, float delay = 0.0f) {
        e->EnableAnimationsIn = true;
        auto& s = e->AnimationsIn.BaseAnimationScale;
        s.Enabled = true;
        s.Duration = duration;
        s.Delay = delay;
    }
    static void ScaleOut(UIElement* e, float duration) {
        e->EnableAnimationsOut = true;
        auto& s = e->AnimationsOut.BaseAnimationScale;
        s.Enabled = true;
        s.Duration = duration;
    }
    // The test must have added the UIMasterCanvas before this call, otherwise GetComponent finds
    // none and `master` stays null.
    void Activate() {
        masterObject->SetActive(true);
        master = masterObject->GetComponent<UIMasterCanvas>();
    }
    bool Active(UICanvas* c) const { return c->GetGameObject()->ActiveSelf(); }
    // Seconds of game time until pred holds, stepping frame by frame.
    double SecondsUntil(const std::function<bool()>& pred, double max = 5.0) {
        double start = engine::Time::TimePrecise();
        // A timeout is reported as a failure but does not end the test, and the time that passed
        // is still returned.
        EXPECT_TRUE(h.StepUntil(pred, max));
        return engine::Time::TimePrecise() - start;
    }
};

TEST_F(Framework, EmptyCanvasFiresInAndOutEventsInTheFrameItIsShownAndHidden) {
    masterObject->AddComponent<UIMasterCanvas>();
    AddCanvas("Empty");
    Activate();
    h.Step();
    // Taken just before Show() with no step after it, so the match proves that both events fire
    // inside the call itself. The full comparison also proves that activation recorded nothing.
    std::string f = Frame();
    ASSERT_NE(master->Show("Empty"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Empty.inStart@" + f, "Empty.inEnd@" + f}));
    events.clear();
    h.Step();
    // The step above moved the frame counter on, so the expected name is read afresh before
    // hiding.
    f = Frame();
    master->HideAll();
    EXPECT_EQ(events, (std::vector<std::string>{"Empty.outStart@" + f, "Empty.outEnd@" + f}));
    EXPECT_FALSE(master->AnyCanvasVisible());
}

TEST_F(Framework, ElementsWithoutInAnimationsAreIdleInTheFrameTheCanvasIsShown) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* c = AddCanvas("Plain");
    UIElement* a = AddElement(c, "a");
    UIElement* b = AddElement(c, "b");
    Activate();
    // Activating the master alone leaves elements in Unknown; it is Show() that takes them to
    // Idle.
    EXPECT_EQ(a->ElementState, UIElement::State::Unknown);
    master->Show("Plain");
    EXPECT_EQ(a->ElementState, UIElement::State::Idle);
    EXPECT_EQ(b->ElementState, UIElement::State::Idle);
    EXPECT_EQ(a->MasterCanvas, master);
    EXPECT_EQ(events.back(), "Plain.inEnd@" + Frame());
}

// The element waits for the sum of both records' duration and delay, even though the
// tweens themselves run side by side.
TEST_F(Framework, ElementWaitsForTheSumOfSlideAndScaleTimes) {
    struct Case {
        bool slide;
        float slideDuration, slideDelay;
        bool scale;
        float scaleDuration;
        double expected;
    };
    // The first row waits 0.5 + 0.2 + 0.3 = 1.0 s, although its longer tween is over after 0.7 s.
    // The second waits 0.5 + 0.5 = 1.0 s, where taking the longer of the two would give 0.5 s. The
    // last two rows enable one record each, so only that record's time counts.
    const Case cases[] = {
        {true, 0.5f, 0.2f, true, 0.3f, 1.0},
        {true, 0.5f, 0.0f, true, 0.5f, 1.0},
        {true, 0.4f, 0.1f, false, 0.0f, 0.5},
        {false, 0.0f, 0.0f, true, 0.3f, 0.3},
    };
    masterObject->AddComponent<UIMasterCanvas>();
    std::vector<UIElement*> elements;
    for (size_t i = 0; i < std::size(cases); ++i) {
        UICanvas* c = AddCanvas("C" + std::to_string(i));
        UIElement* e = AddElement(c, "e");
        e->EnableAnimationsIn = true;
        auto& sl = e->AnimationsIn.BaseAnimationSlide;
        sl.Enabled = cases[i].slide;
        sl.Duration = cases[i].slideDuration;
        sl.Delay = cases[i].slideDelay;
        sl.HiddenElementOffset = {0, -300};
        auto& sc = e->AnimationsIn.BaseAnimationScale;
        sc.Enabled = cases[i].scale;
        sc.Duration = cases[i].scaleDuration;
        elements.push_back(e);
    }
    Activate();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        UIElement* e = elements[i];
        master->Show("C" + std::to_string(i));
        EXPECT_EQ(e->ElementState, UIElement::State::AnimatingIn);
        double waited = SecondsUntil([e] { return e->ElementState == UIElement::State::Idle; });
        // The state is sampled once a frame, so the wait may run over by up to one frame but must
        // not fall short: 0.5 s expected accepts up to about 0.517 s.
        EXPECT_NEAR(waited, cases[i].expected, 1.0 / 60.0 + 1e-6);
        EXPECT_GE(waited, cases[i].expected - 1e-6);
        EXPECT_NEAR(e->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
        h.StepSeconds(0.5);
    }
}

TEST_F(Framework, ScaleInStartsFromTheHiddenScaleAtTheCallEvenWithADelay) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* c = AddCanvas("Pop");
    UIElement* e = AddElement(c, "e");
    ScaleIn(e, 0.3f, 0.2f);
    e->AnimationsIn.BaseAnimationScale.HiddenScale = {0.5f, 0.5f, 0.5f};
    Activate();
    master->Show("Pop");
    // No frame has run since Show(), so the hidden scale must have been applied during the call
    // and not when the delay ends.
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 0.5f);
    // Still inside the 0.2 s delay, so the scale has not started to move. The next step brings the
    // total to 0.6 s, past the 0.2 + 0.3 s the animation needs.
    h.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 0.5f);
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(Framework, SingleSyncHidesTheVisibleCanvasBeforeActivatingTheTarget) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* a = AddCanvas("A");
    ScaleOut(AddElement(a, "e"), 0.5f);
    UICanvas* b = AddCanvas("B");
    ScaleIn(AddElement(b, "e"), 0.5f);
    Activate();
    master->Show("A");
    h.Step(3);
    master->Show("B", ShowCanvasMode::SingleSync);
    // A needs 0.5 s to animate out, and B has to stay inactive for all of that time.
    EXPECT_TRUE(Active(a));
    EXPECT_FALSE(Active(b));
    bool overlapped = false;
    h.StepUntil(
        [&] {
            // Accumulated over the frames, since a single overlapping frame would be missed by a
            // check made only at the end.
            overlapped |= Active(a) && Active(b);
            return !Active(a);
        },
        2.0);
    EXPECT_FALSE(overlapped);
    // Checked without another step: B has to be active by the time A is seen to be off, leaving no
    // empty frame between them.
    EXPECT_TRUE(Active(b));
    h.StepSeconds(1.0);
    // The first seven characters drop the "@frame" suffix, as only the kind of event matters here.
    EXPECT_EQ(events.back().substr(0, 7), "B.inEnd");
}

TEST_F(Framework, SingleAsyncAnimatesTheOldCanvasOutWhileTheTargetAnimatesIn) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* a = AddCanvas("A");
    ScaleOut(AddElement(a, "e"), 0.5f);
    UICanvas* b = AddCanvas("B");
    UIElement* be = AddElement(b, "e");
    ScaleIn(be, 0.5f);
    Activate();
    master->Show("A");
    h.Step(3);
    master->Show("B", ShowCanvasMode::SingleAsync);
    EXPECT_TRUE(Active(a));
    EXPECT_TRUE(Active(b));
    EXPECT_EQ(be->ElementState, UIElement::State::AnimatingIn);
    // Longer than both 0.5 s animations, so A has finished leaving while B stays up.
    h.StepSeconds(0.7);
    EXPECT_FALSE(Active(a));
    EXPECT_TRUE(Active(b));
}

TEST_F(Framework, ShowingTheVisibleCanvasAgainHidesItThenShowsIt) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* a = AddCanvas("A");
    ScaleOut(AddElement(a, "e"), 0.2f);
    Activate();
    master->Show("A");
    h.Step(2);
    // Drops the events of the first Show(), so the four counted below come from the second call
    // alone.
    events.clear();
    master->Show("A");
    h.StepSeconds(1.0);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].substr(0, 10), "A.outStart");
    EXPECT_EQ(events[1].substr(0, 8), "A.outEnd");
    EXPECT_EQ(events[2].substr(0, 9), "A.inStart");
    EXPECT_EQ(events[3].substr(0, 7), "A.inEnd");
    EXPECT_TRUE(Active(a));
}

TEST_F(Framework, NamesAreMatchedByHashAndTheFirstCanvasInHierarchyOrderWins) {
    masterObject->AddComponent<UIMasterCanvas>();
    // Both share one name and are created in this order under the same parent, which makes `first`
    // the earlier one in the hierarchy.
    UICanvas* first = AddCanvas("Twin");
    UICanvas* second = AddCanvas("Twin");
    Activate();
    EXPECT_EQ(master->Show("Twin"), first);
    EXPECT_TRUE(Active(first));
    EXPECT_FALSE(Active(second));
}

TEST_F(Framework, UnknownNameLogsAndLeavesTheRunningTransitionAlone) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* a = AddCanvas("A");
    ScaleIn(AddElement(a, "e"), 0.5f);
    Activate();
    master->Show("A");
    h.Step();
    // A is one frame into its 0.5 s animation here. The failed lookup must neither hide it nor cut
    // the animation short, which the later inEnd event confirms.
    EXPECT_EQ(master->Show("Nope"), nullptr);
    EXPECT_TRUE(h.Logs().Contains("Couldn't find canvas by name: Nope", engine::LogLevel::Error));
    h.StepSeconds(1.0);
    EXPECT_EQ(events.back().substr(0, 7), "A.inEnd");
}

TEST_F(Framework, AttachedCanvasesFollowTheirOwnerAndCannotBeShownByName) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* owner = AddCanvas("Owner");
    // Built by hand because AddCanvas makes a plain UICanvas. It sits under the same master, yet
    // the master's list must hold only the owner.
    GameObject* go = GameObject::Create("Extra", masterObject->GetTransform());
    auto* attached = go->AddComponent<UIAttachedCanvas>();
    attached->SetCanvasName("Extra");
    ScaleOut(AddElement(attached, "e"), 0.3f);
    owner->AttachedCanvases.push_back(attached);
    Activate();
    EXPECT_EQ(master->Canvases().size(), 1u);
    EXPECT_FALSE(attached->GetGameObject()->ActiveSelf());
    EXPECT_EQ(master->Show("Extra"), nullptr);
    master->Show("Owner");
    EXPECT_TRUE(attached->GetGameObject()->ActiveSelf());
    master->HideAll();
    // The owner has no out-animation of its own; the wait covers the 0.3 s one on the attached
    // canvas, after which both must be off.
    h.StepSeconds(0.6);
    EXPECT_FALSE(Active(owner));
    EXPECT_FALSE(attached->GetGameObject()->ActiveSelf());
}

TEST_F(Framework, ReactivatingTheMasterHidesEveryCanvasAtOnce) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* a = AddCanvas("A");
    ScaleOut(AddElement(a, "e"), 0.5f);
    Activate();
    master->Show("A");
    h.Step(2);
    events.clear();
    // Switching the master off and on skips the 0.5 s out-animation: A is inactive with no frame
    // stepped, and no out events are recorded.
    masterObject->SetActive(false);
    masterObject->SetActive(true);
    EXPECT_FALSE(Active(a));
    EXPECT_TRUE(events.empty());
}

TEST_F(Framework, ConditionalInitialTransformMatchesTheScreenAspect) {
    struct Case {
        int w, h;
        float rx, ry;
        bool match;
    };
    // Width over height is what is compared, so orientation counts: 1920/1080 = 1.778 equals 16/9,
    // while 1080/1920 = 0.5625 equals 9/16 and fails against 16:9. 1080 x 2340 gives 0.4615, which
    // is 9/19.5.
    const Case cases[] = {
        {1920, 1080, 16, 9, true}, {2340, 1080, 16, 9, false},   {1080, 1920, 16, 9, false},
        {1080, 1920, 9, 16, true}, {1080, 2340, 9, 19.5f, true},
    };
    GameObject* go = GameObject::Create("x");
    auto* c = go->AddComponent<UIConditionalInitialTransform>();
    for (const Case& k : cases) {
        engine::Screen::SetSize(k.w, k.h);
        c->Resolution = {k.rx, k.ry};
        EXPECT_EQ(c->MeetsTheRequirements(), k.match) << k.w << "x" << k.h << " vs " << k.rx << ":" << k.ry;
    }
    // The screen size is shared engine state, so it is put back to the size the harness was
    // created with.
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(Framework, FirstMatchingConditionalTransformBecomesTheRestPose) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* c = AddCanvas("A");
    UIElement* e = AddElement(c, "e");
    auto* wide = e->GetGameObject()->AddComponent<UIConditionalInitialTransform>();
    // Added first, but 16:9 does not fit the 1080 x 1920 screen, so it is passed over and the 9:16
    // one supplies the rest scale of 0.7.
    wide->Resolution = {16, 9};
    wide->InitialScale = {2, 2, 2};
    auto* tall = e->GetGameObject()->AddComponent<UIConditionalInitialTransform>();
    tall->Resolution = {9, 16};
    tall->InitialScale = {0.7f, 0.7f, 1};
    Activate();
    master->Show("A");
    EXPECT_FLOAT_EQ(e->InitialScale.x, 0.7f);
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 0.7f);
}

TEST_F(Framework, StopIdleAnimationOnlyResetsThePoseOfAnIdleElement) {
    masterObject->AddComponent<UIMasterCanvas>();
    UICanvas* c = AddCanvas("A");
    UIElement* e = AddElement(c, "e");
    ScaleIn(e, 0.5f);
    e->EnableIdleAnimation = true;
    e->IdleAnimation = UIElement::IdleAnimationType::Pulsing;
    Activate();
    master->Show("A");
    h.StepSeconds(0.25);
    float mid = e->GetTransform()->LocalScale().x;
    // Halfway through the 0.5 s animation the scale must be clearly below 1; otherwise a wrong
    // reset to the rest pose could not be told from no reset.
    ASSERT_LT(mid, 0.9f);
    e->StopIdleAnimation();  // animating in: the pose stays
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, mid);
    EXPECT_FALSE(e->IsAnimatingIdle());

    // Now 0.75 s after Show(), past the in-animation, so the pulse has started even though
    // StopIdleAnimation() was called earlier, while the element was animating in.
    h.StepSeconds(0.5);
    ASSERT_EQ(e->ElementState, UIElement::State::Idle);
    EXPECT_TRUE(e->IsAnimatingIdle());
    h.StepSeconds(0.1);
    EXPECT_GT(e->GetTransform()->LocalScale().x, 1.0f);  // pulsing towards 1.1
    e->StopIdleAnimation();
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 1.0f);
    h.Step(3);
    EXPECT_FLOAT_EQ(e->GetTransform()->LocalScale().x, 1.0f);  // its tween is gone
}

}  // namespace
