// Property tweens: timing against the frame loop, delays, loops, kill and complete,
// targets that die, time scale, relative and "from" values, handles and routines.
#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

using namespace tweentest;

namespace {

// Adds nothing to the base but gives these tests their own suite name. The test framework builds a
// new fixture for each test, and with it a new runtime.
class TweenTest : public TweenTestBase {};

// At 60 frames per second 0.5 s is 30 frames. After 15 of them x has gone from 1 to 6 and z from 3
// to -2; frame 29 must still be running, and frame 30 must write the exact end value.
TEST_F(TweenTest, MoveReachesItsEndOnTheFrameItsTimeIsUp) {
    Transform* t = MakeTransform();
    t->SetPosition({1, 2, 3});
    int completions = 0;
    Tween tw = Tweens::Move(t, {11, 2, -7}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(15);  // a quarter second: half way
    EXPECT_NEAR(t->Position().x, 6.0f, 1e-4);
    EXPECT_NEAR(t->Position().z, -2.0f, 1e-4);
    Frames(14);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(completions, 0);
    Frame();  // 30 frames = 0.5 s
    EXPECT_EQ(t->Position(), Vector3(11, 2, -7));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
    // Further frames must not report the completion a second time.
    Frames(5);
    EXPECT_EQ(completions, 1);
}

// A delay of 0.25 s is 15 frames, so nothing may move in the first 14. The delay is added to the
// duration: after 30 frames the tween is 0.25 s into its 0.5 s and x is 5.
TEST_F(TweenTest, DelayHoldsTheStartUntilItHasPassed) {
    Transform* t = MakeTransform();
    double startedAt = -1;
    Tweens::LocalMoveX(t, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnStart([&] {
        startedAt = Time::TimePrecise();
    });
    Frames(14);
    EXPECT_EQ(t->LocalPosition().x, 0.0f);
    EXPECT_LT(startedAt, 0);
    Frame();
    EXPECT_NEAR(startedAt, 0.25, 1e-9);
    Frames(15);
    EXPECT_NEAR(t->LocalPosition().x, 5.0f, 1e-4);
}

// Tweens of one axis must leave the other axes alone. The Y move ends after 15 frames while the X
// move keeps writing the same position for 15 more, and y must still be -2 at the end.
TEST_F(TweenTest, SingleAxisTweensRunSideBySide) {
    Transform* t = MakeTransform();
    t->SetLocalScale({1, 1, 1});
    Tweens::LocalMoveX(t, 4, 0.5f);
    Tweens::LocalMoveY(t, -2, 0.25f);
    Tweens::ScaleX(t, 3, 0.5f);
    Tweens::ScaleY(t, 0, 0.5f);
    Frames(30);
    EXPECT_EQ(t->LocalPosition(), Vector3(4, -2, 0));
    EXPECT_EQ(t->LocalScale(), Vector3(3, 0, 1));
}

// Samples a 1 s tween every 30 frames. At a restart the turn already shows the start value, so 10
// appears just once, at the very end; a yoyo shows 10 at its turn.
TEST_F(TweenTest, LoopsRestartOrSwingBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> atHalfSeconds;  // value every 0.5 s of a 1 s linear tween 0 -> 10
    };
    const std::vector<Case> cases = {
        {LoopType::Restart, 3, {5, 0, 5, 0, 5, 10}},
        {LoopType::Yoyo, 3, {5, 10, 5, 0, 5, 10}},
        {LoopType::Yoyo, 2, {5, 10, 5, 0, 0, 0}},  // an even yoyo ends at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type == LoopType::Yoyo ? "yoyo " : "restart ") + std::to_string(c.loops));
        // Starts outside the range of the tween, so a setter that is never called cannot pass for
        // a value of 0.
        float v = -1;
        int steps = 0, completions = 0;
        Tweens::Float(0, 10, 1, [&](float x) { v = x; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        for (float expected : c.atHalfSeconds) {
            Frames(30);
            EXPECT_NEAR(v, expected, 1e-3);
        }
        // The last loop counts as a step too, so the steps equal the loops while the completion
        // comes once.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completions, 1);
        // The callbacks refer to locals of this pass, so no tween may live on into the next one.
        Tween::KillAll();
    }
}

// One leg from 0.7 to 1 or back takes 0.5 s, so 600 frames hold 20 legs, and a leg in either
// direction counts as a completed loop.
TEST_F(TweenTest, EndlessYoyoRunsUntilKilled) {
    Widget* w = MakeWidget();
    w->color = Color::White().WithAlpha(0.7f);
    int completions = 0;
    Tween pulse = Tweens::Fade(w, 1.0f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    // Each starts at the opposite end of the range, so that the sampled values decide both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 600; ++i) {
        Frame();
        lowest = std::min(lowest, w->color.a);
        highest = std::max(highest, w->color.a);
    }
    EXPECT_TRUE(pulse.IsPlaying());
    EXPECT_NEAR(lowest, 0.7f, 1e-4);
    EXPECT_NEAR(highest, 1.0f, 1e-4);
    EXPECT_EQ(pulse.CompletedLoops(), 20);
    EXPECT_EQ(Tween::Kill(w), 1);
    EXPECT_FALSE(pulse.IsActive());
    const float frozen = w->color.a;
    Frames(10);
    EXPECT_EQ(w->color.a, frozen);
    // A plain kill ends the tween without calling OnComplete.
    EXPECT_EQ(completions, 0);
}

// After 15 frames, a quarter of the way, x is 2.5. The plain kill leaves it there; the completing
// one jumps to 10 and calls OnComplete once.
TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        const char* name;
        bool complete;
        float expected;
        int completions;
    };
    for (const Case& c : {Case{"plain kill", false, 2.5f, 0}, Case{"kill completing", true, 10.0f, 1}}) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        int completions = 0;
        Tween tw = Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        Frames(15);
        tw.Kill(c.complete);
        EXPECT_NEAR(t->LocalPosition().x, c.expected, 1e-4);
        EXPECT_EQ(completions, c.completions);
        // Long enough for the tween to have reached 10, had the plain kill not stopped it.
        Frames(60);
        EXPECT_NEAR(t->LocalPosition().x, c.expected, 1e-4);
        EXPECT_EQ(completions, c.completions);
        tw.Kill(true);  // a second kill of an ended tween does nothing
        tw.Complete();
        EXPECT_EQ(completions, c.completions);
    }
}

// Two tweens on one transform, one on another and one on a widget show that a kill reaches the
// tweens of its target and no others. The returned count is the number of tweens that were ended.
TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweens) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    Widget* w = MakeWidget();
    int done = 0;
    Tweens::LocalMoveX(a, 5, 1).OnComplete([&] { ++done; });
    Tweens::Scale(a, 2, 1).OnComplete([&] { ++done; });
    Tween other = Tweens::LocalMoveX(b, 5, 1);
    Tween fill = Tweens::FillAmount(w, 1, 1);
    Frames(3);
    EXPECT_TRUE(Tween::IsTweening(a));
    EXPECT_EQ(Tween::Kill(a, true), 2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(a->LocalPosition().x, 5.0f);
    EXPECT_EQ(a->LocalScale(), Vector3(2));
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    // Interfaces find their object.
    EXPECT_TRUE(Tween::IsTweening(static_cast<IFillAmountProperty*>(w)));
    // A widget has several base classes, so a pointer to one of its interfaces may hold another
    // address than the widget itself. The kill has to find the tween all the same.
    EXPECT_EQ(Tween::Kill(static_cast<IFillAmountProperty*>(w)), 1);
    EXPECT_FALSE(fill.IsActive());
    // Just the move of b is left by now: both tweens of a and the fill have already been ended.
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_FALSE(other.IsActive());
}

// Ten frames are far less than the 2 s delay, so the tween has not begun. Completing it must still
// report the start before it ends, and the second call must change nothing.
TEST_F(TweenTest, CompleteDuringTheDelayJumpsToTheEndOnce) {
    Widget* w = MakeWidget();
    int starts = 0, completions = 0;
    Tween tw = Tweens::FillAmount(w, 0.8f, 1).SetDelay(2).OnStart([&] { ++starts; }).OnComplete([&] { ++completions; });
    Frames(10);
    tw.Complete();
    tw.Complete();
    EXPECT_EQ(w->fill, 0.8f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
}

// Covers a running fade, a running move and a tween still in its delay when their targets go. None
// of them may write, call back or stay registered afterwards.
TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutCallbacksOrWrites) {
    Widget* w = MakeWidget();
    Transform* t = MakeTransform();
    int callbacks = 0;
    Tween fade = Tweens::Fade(w, 0, 1).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Tween move = Tweens::Move(t, {1, 1, 1}, 1).OnComplete([&] { ++callbacks; });
    Tween delayed = Tweens::ToColor(w, Color::Red(), 1).SetDelay(0.5f).OnStart([&] { ++callbacks; });
    Frames(10);
    callbacks = 0;
    Object::Destroy(w->GetGameObject());
    Object::Destroy(t->GetGameObject());
    Frame();  // destruction happens at the end of this frame
    // Both counters are cleared after the frame of the destruction, since the tweens may still run
    // in that frame. The write counter is static, so it can be read when the widget is gone.
    Widget::writes = 0;
    callbacks = 0;
    // Two seconds outlast the longest of the three, which would end after 0.5 + 1 s.
    Frames(120);
    EXPECT_EQ(Widget::writes, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    // Handles of dead tweens stay safe to use.
    fade.SetEase(Ease::Linear).SetDelay(1).OnComplete([] {}).Kill(true);
    EXPECT_EQ(rt.GetService<TweenManager>().ActiveCount(), 0);
}

// Here no frame passes between the destruction and the kill, so the tween manager has had no
// update in which to drop the tween. The completing kill itself has to notice that the target is
// dead.
TEST_F(TweenTest, CompletingOnDestroyedTargetStaysSilent) {
    Widget* w = MakeWidget();
    int completions = 0;
    Tween fade = Tweens::Fade(w, 0, 1).OnComplete([&] { ++completions; });
    Frames(2);
    rt.DestroyImmediate(w->GetGameObject());
    // The two frames above have already written to the widget, so the count must start again here.
    Widget::writes = 0;
    fade.Kill(true);
    EXPECT_EQ(Widget::writes, 0);
    EXPECT_EQ(completions, 0);
}

// Sets the position from Update and from a routine every frame and records it in
// LateUpdate: a running tween of the same property wins, because tweens run after both.
class Fighter : public Behaviour {
public:
    std::vector<float> seenInLateUpdate;
    // Read once in Start, so it must be set before the first frame runs.
    bool fromRoutine = false;
    void Start() override {
        if (fromRoutine) StartRoutine(Loop());
    }
    void Update() override {
        if (!fromRoutine) GetTransform()->SetLocalPosition({100, 0, 0});
    }
    void LateUpdate() override { seenInLateUpdate.push_back(GetTransform()->LocalPosition().x); }
    Routine Loop() {
        // Has no exit of its own. It hands control back after each write, so the position is set
        // once per frame.
        for (;;) {
            GetTransform()->SetLocalPosition({100, 0, 0});
            co_await NextFrame();
        }
    }
};

// Something sets x to 100 in each frame while a tween takes it from 100 towards 1. A frame in
// which the tween lost would be recorded as exactly 100.
TEST_F(TweenTest, TweensOverrideValuesSetByUpdateAndRoutinesInTheSameFrame) {
    for (bool fromRoutine : {false, true}) {
        SCOPED_TRACE(fromRoutine ? "routine" : "update");
        GameObject* go = GameObject::Create("fighter");
        Fighter* f = go->AddComponent<Fighter>();
        f->fromRoutine = fromRoutine;
        Tweens::LocalMoveX(go->GetTransform(), 1, 1).SetEase(Ease::Linear);
        Frames(30);
        ASSERT_EQ(f->seenInLateUpdate.size(), 30u);
        // The tween reads its start (100, set this frame) on its first frame and then
        // moves on from there; nothing above 100 means Update and routine never win.
        for (size_t i = 1; i < f->seenInLateUpdate.size(); ++i) EXPECT_LT(f->seenInLateUpdate[i], 100.0f);
        Tween::KillAll();
    }
}

// The first 15 frames bring both to 0.25. With game time stopped, 30 frames move just the unscaled
// one, to 0.75. At double speed the last 15 add 0.5 to the first and 0.25 to the second.
TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensOnly) {
    float game = 0, real = 0;
    Tweens::Float(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaledTime();
    Frames(15);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(game, 0.25f, 1e-4);
    EXPECT_NEAR(real, 0.75f, 1e-4);
    Time::SetTimeScale(2);
    Frames(15);
    EXPECT_NEAR(game, 0.75f, 1e-4);
    EXPECT_EQ(real, 1.0f);
}

TEST_F(TweenTest, RelativeAndFromValues) {
    Transform* t = MakeTransform();
    Widget* w = MakeWidget();
    t->SetLocalPosition({2, 0, 0});
    w->anchored = {10, 20};
    w->fill = 0.5f;

    Tweens::LocalMoveX(t, 3, 0.5f).SetRelative();  // 2 -> 5
    Tweens::AnchorPos(w, {-10, 0}, 0.5f).From();   // jumps to (-10, 0), back to (10, 20)
    // Checked before a frame has run: From writes the start value at once and does not wait for
    // the first update.
    EXPECT_EQ(w->anchored, Vector2(-10, 0));
    Tweens::FillAmount(w, 0.25f, 0.5f).SetEase(Ease::Linear).From(true);  // 0.75 -> 0.5
    EXPECT_EQ(w->fill, 0.75f);
    Frames(15);
    EXPECT_NEAR(w->fill, 0.625f, 1e-4);
    Frames(15);
    EXPECT_EQ(t->LocalPosition().x, 5.0f);
    EXPECT_EQ(w->anchored, Vector2(10, 20));
    EXPECT_EQ(w->fill, 0.5f);
}

// Runs 15 frames, holds for 60 and runs 45 more. The running frames add up to exactly 1 s, so the
// tween ends on time only if the pause does not count.
TEST_F(TweenTest, PauseHoldsTimeAndPlayGoesOn) {
    float v = 0;
    Tween tw = Tweens::Float(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear);
    Frames(15);
    tw.Pause();
    // A paused tween is still active, though not playing, and can be taken up again.
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    Frames(60);
    EXPECT_NEAR(v, 0.25f, 1e-4);
    tw.Play();
    Frames(45);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(tw.IsActive());
}

class Waiter : public Behaviour {
public:
    // Has to be set before the routine starts, because the routine asks it for the object to wait
    // on.
    Tween tween;
    // Stays at -1 as long as the routine has not been resumed.
    double resumedAt = -1;
    Routine WaitForIt() {
        co_await tween.WaitForCompletion();
        resumedAt = Time::TimePrecise();
    }
};

// A routine waiting for a tween must be released by its natural end and also by a kill, or it
// would wait for ever.
TEST_F(TweenTest, RoutineWaitsForCompletionOrKill) {
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "completed");
        Waiter* w = GameObject::Create("waiter")->AddComponent<Waiter>();
        // The clock runs on from the first pass to the second, so times are measured from here.
        const double t0 = Time::TimePrecise();
        // The empty call serves as a plain timer of 30 frames.
        w->tween = Tweens::DelayedCall(0.5f, [] {});
        w->StartRoutine(w->WaitForIt());
        Frames(10);
        if (kill) w->tween.Kill();
        Frames(40);
        ASSERT_GE(w->resumedAt, 0);
        // Routines run before tweens: the routine resumes in the frame after the end.
        EXPECT_NEAR(w->resumedAt - t0, kill ? 11 * FRAME : 0.5 + FRAME, 1e-6);
    }
}

// A delay or duration of zero is done by the end of the first frame, in the order of creation. The
// quarter-second call was created first but needs 15 frames, so it comes last.
TEST_F(TweenTest, DelayedCallsAndZeroLengthTweens) {
    std::vector<std::string> calls;
    Tweens::DelayedCall(0.25f, [&] { calls.push_back("quarter"); });
    Tweens::DelayedCall(0, [&] { calls.push_back("now"); });
    Transform* t = MakeTransform();
    Tweens::LocalMove(t, {1, 2, 3}, 0).OnComplete([&] { calls.push_back("moved"); });
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "moved"}));
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 2, 3));
    Frames(14);
    EXPECT_EQ(calls.back(), "quarter");
}

// Fast goes from 350 to 10 by +20 degrees, so it passes 0 at half time. FastBeyond360 really turns
// 540, which passes 270 and ends at 180. In the two adding modes the end is an amount: 90 + 90 =
// 180, and 90 - 180 = -90, reported as 270.
TEST_F(TweenTest, RotationModes) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 end;
        RotateMode mode;
        float zAtHalf;  // linear, z only
        float zAtEnd;   // as ToEuler reports it, 0..360
    };
    const std::vector<Case> cases = {
        {"fast takes the short way", {0, 0, 350}, {0, 0, 10}, RotateMode::Fast, 0, 10},
        {"beyond 360 spins", {0, 0, 0}, {0, 0, 540}, RotateMode::FastBeyond360, 270, 180},
        {"local axis adds", {0, 0, 90}, {0, 0, 90}, RotateMode::LocalAxisAdd, 135, 180},
        {"world axis adds", {0, 0, 90}, {0, 0, -180}, RotateMode::WorldAxisAdd, 0, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        t->SetLocalEulerAngles(c.start);
        Tweens::LocalRotate(t, c.end, 1, c.mode).SetEase(Ease::Linear);
        Frames(30);
        // The difference is wrapped before the comparison, so that 359.99 and 0 count as close
        // together.
        EXPECT_NEAR(math::WrapAngle(t->LocalEulerAngles().z - c.zAtHalf), 0.0f, 1e-2);
        Frames(30);
        EXPECT_NEAR(math::WrapAngle(t->LocalEulerAngles().z - c.zAtEnd), 0.0f, 1e-3);
    }
    Transform* q = MakeTransform();
    const Quaternion target = math::Euler(0, 0, 120);
    Tweens::RotateQuaternion(q, target, 0.5f);
    Frames(30);
    // The quaternion tween must land on the very target it was given, so no tolerance is allowed.
    EXPECT_EQ(q->Rotation(), target);
}

// The child starts at local zero, which is (1, 2, 0) in the world. A world x of -3 becomes the
// local (-3 - 1) / 2 = -2 and keeps the world y of 2; a local y of 3 becomes the world 2 + 2 * 3 =
// 8.
TEST_F(TweenTest, WorldMovesAndLocalMovesUnderAParent) {
    struct Case {
        const char* name;
        // Stored as a function because the tween can be created only when its child exists, inside
        // the loop.
        std::function<Tween(Transform*)> start;
        Vector3 local;
        Vector3 world;
    };
    // The parent stands at (1, 2, 0) scaled by 2.
    const std::vector<Case> cases = {
        {"world",
         [](Transform* t) {
             return Tweens::Move(t, {5, 2, 0}, 0.5f);
         },
         {2, 0, 0},
         {5, 2, 0}},
        {"world x", [](Transform* t) { return Tweens::MoveX(t, -3, 0.5f); }, {-2, 0, 0}, {-3, 2, 0}},
        {"local",
         [](Transform* t) {
             return Tweens::LocalMove(t, {1, 1, 0}, 0.5f);
         },
         {1, 1, 0},
         {3, 4, 0}},
        {"local y", [](Transform* t) { return Tweens::LocalMoveY(t, 3, 0.5f); }, {0, 3, 0}, {1, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* parent = MakeTransform("parent");
        parent->SetPosition({1, 2, 0});
        parent->SetLocalScale(Vector3(2));
        Transform* child = GameObject::Create("child", parent)->GetTransform();
        c.start(child);
        // Exactly the 0.5 s of the tweens, so end positions are compared and the default ease does
        // not matter.
        Frames(30);
        EXPECT_NEAR(glm::length(child->LocalPosition() - c.local), 0.0f, 1e-5);
        EXPECT_NEAR(glm::length(child->Position() - c.world), 0.0f, 1e-5);
    }
}

// An alpha without a colour, as a group of UI elements has.
class AlphaGroup : public Component, public IAlphaProperty {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// The same Fade call that takes a widget with a colour also works on a target that has nothing but
// an alpha. Nine frames are 0.15 s, half of its length.
TEST_F(TweenTest, FadeOfAnAlphaGroup) {
    AlphaGroup* g = GameObject::Create("group")->AddComponent<AlphaGroup>();
    Tweens::Fade(g, 0.0f, 0.3f).SetEase(Ease::Linear);
    Frames(9);
    EXPECT_NEAR(g->alpha, 0.5f, 1e-4);
    Frames(9);
    EXPECT_EQ(g->alpha, 0.0f);
}

TEST_F(TweenTest, ColourAndGenericTweens) {
    Widget* w = MakeWidget();
    w->color = Color(1, 0, 0, 1);
    Tweens::ToColor(w, Color(0, 0, 1, 0), 1).SetEase(Ease::Linear);
    Vector2 v2{0, 0};
    Vector3 v3{1, 1, 1};
    // The generic tween reads through the first function and writes through the second, so the
    // variables must live until it has ended; the 60 frames below cover its 1 s. The setter may
    // take its value by reference or, as in the next call, by copy.
    Tweens::To([&] { return v2; }, [&](const Vector2& v) { v2 = v; }, Vector2(4, -4), 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(3, 3, 3), 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(w->color.r, 0.5f, 1e-4);
    EXPECT_NEAR(w->color.b, 0.5f, 1e-4);
    EXPECT_NEAR(w->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(v2.x, 2.0f, 1e-4);
    EXPECT_NEAR(v3.y, 2.0f, 1e-4);
    Frames(30);
    EXPECT_EQ(w->color, Color(0, 0, 1, 0));
    EXPECT_EQ(v2, Vector2(4, -4));
}

// A null target must not crash the caller: it gets an empty handle and an error in the log.
TEST_F(TweenTest, NullTargetsGiveEmptyHandlesAndAnError) {
    LogCapture log;
    // Keeps the expected error out of the test output; the capture above still receives it.
    Log::SetStderrEnabled(false);
    Tween tw = Tweens::Move(nullptr, {1, 1, 1}, 1);
    Log::SetStderrEnabled(true);
    EXPECT_FALSE(tw.IsValid());
    EXPECT_FALSE(tw.IsActive());
    // Chained calls on an empty handle must do nothing, so callers need not test it first.
    tw.SetDelay(1).OnComplete([] {}).Kill(true);
    EXPECT_TRUE(log.Contains("null target", LogLevel::Error));
}

}  // namespace
