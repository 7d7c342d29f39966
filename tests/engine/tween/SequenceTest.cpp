// Sequences: placement of appended, joined, delayed and inserted steps (the gift-opening
// animation as the fixture), loops, kill, and steps whose target dies.
#include <map>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Log.h"

using namespace tweentest;

namespace {

// Clock readings of one tracked step. A value of -1 means that callback has not run; looking up a
// name that was never recorded gives the same -1, because the map creates a default entry.
struct Span {
    double start = -1;
    double end = -1;
};

class SequenceTest : public TweenTestBase {
protected:
    std::map<std::string, Span> seen;
    // Steps that are cut off by a plain kill or a dead target do not appear here, so its size
    // tells how many really finished.
    std::vector<std::string> order;  // completion order

    // Records the game time at which a step starts and completes.
    Tween Track(const std::string& name, Tween t) {
        // The lambdas copy the name, since the reference may be to a temporary that is gone by the
        // time the step runs. They also keep a pointer to the fixture, which therefore has to
        // outlive the tween.
        return t.OnStart([this, name] { seen[name].start = Time::TimePrecise(); }).OnComplete([this, name] {
            seen[name].end = Time::TimePrecise();
            order.push_back(name);
        });
    }
};

// The gift box opening: rotate the box straight, punch its scale, lift the lid and drop
// the bottom, shrink both while the can rises, grows and wiggles (after a delay), then
// after 3 s fade the caption, background and light and shrink the can.
struct Gift {
    Transform* box;
    Widget* lid;
    Widget* bottom;
    Widget* can;
    Widget* caption;
    Widget* background;
    Widget* light;
    // The lid's height at set-up, 30, from which both vertical end values are derived: 30 + 125 =
    // 155 for the lid and 30 - 150 = -120 for the bottom.
    float lidY;
};

struct Expected {
    const char* name;
    // Seconds from the start of the sequence, with a step's own delay already counted in its
    // start: the caption fade follows 2.35 s of steps with a delay of 3 s, so it starts at 5.35.
    double start;
    double end;
};

// In time order (joined steps after the step they join, delayed ones by their start).
const std::vector<Expected> GIFT_TIMES = {
    {"box rotate", 0.0, 0.1},     {"box punch", 0.1, 1.1},         {"lid up", 1.1, 1.4},
    {"bottom down", 1.1, 1.4},    {"lid shrink", 1.4, 1.65},       {"bottom shrink", 1.4, 1.65},
    {"can up", 1.4, 1.9},         {"can grow", 1.4, 1.9},          {"can wiggle", 1.6, 2.35},
    {"caption fade", 5.35, 5.85}, {"background fade", 5.35, 5.85}, {"light fade", 5.35, 5.85},
    {"can shrink", 5.35, 5.85},
};

class GiftSequenceTest : public SequenceTest {
protected:
    Gift g{};

    // Replaces every field of g, so the kill test can call it again to get untouched objects for
    // its second pass.
    void SetUp() override {
        g.box = MakeTransform("box");
        g.box->SetLocalEulerAngles({0, 0, 12});
        g.box->SetLocalScale({0.8f, 0.8f, 0.8f});
        g.lid = MakeWidget("lid");
        g.bottom = MakeWidget("bottom");
        g.can = MakeWidget("can");
        g.caption = MakeWidget("caption");
        g.background = MakeWidget("background");
        g.light = MakeWidget("light");
        g.lid->anchored = {0, 30};
        g.bottom->anchored = {0, -20};
        g.can->GetTransform()->SetLocalScale(Vector3(0));
        // Has to come after the lid has been placed above, or the end values would be built from
        // its default height.
        g.lidY = g.lid->anchored.y;
    }

    // Append places a step at the end of the longest one so far, and Join places it at the start
    // of the step before it. The order of these calls therefore decides the timing, and GIFT_TIMES
    // must be changed together with it.
    Sequence Build() {
        const Ease io = Ease::InOutQuad;
        Transform* canT = g.can->GetTransform();
        Sequence s = Tweens::NewSequence();
        s.Append(Track("box rotate", Tweens::LocalRotate(g.box, {0, 0, 0}, 0.1f).SetEase(io)));
        s.Append(Track("box punch", Tweens::PunchScale(g.box, {0.1f, 0.1f, 0.1f}, 1, 4, 0.5f).SetEase(io)));
        // Both end values come from the lid's y as it is now.
        s.Append(Track("lid up", Tweens::AnchorPosY(g.lid, g.lidY + 125, 0.3f).SetEase(io)));
        s.Join(Track("bottom down", Tweens::AnchorPosY(g.bottom, g.lidY - 150, 0.3f).SetEase(io)));
        s.Append(Track("lid shrink", Tweens::Scale(g.lid->GetTransform(), 0, 0.25f).SetEase(io)));
        s.Join(Track("bottom shrink", Tweens::Scale(g.bottom->GetTransform(), 0, 0.25f).SetEase(io)));
        // The end height is computed here, while the can still stands at 0, which fixes it at 100.
        s.Join(Track("can up", Tweens::AnchorPosY(g.can, g.can->anchored.y + 100, 0.5f).SetEase(io)));
        s.Join(Track("can grow", Tweens::Scale(canT, 1.2f, 0.5f).SetEase(io)));
        // The delay moves the start from 1.4 to 1.6 and the end to 1.6 + 0.75 = 2.35. That makes
        // it the longest step of its group, so it decides where the next appended step goes.
        s.Join(Track("can wiggle", Tweens::PunchRotation(canT, {0, 0, 50}, 0.75f, 10, 1).SetEase(io).SetDelay(0.2f)));
        // Starts at 2.35 + 3 = 5.35. The fades joined below carry no delay of their own and still
        // start at 5.35, because they line up with the start after the delay.
        s.Append(Track("caption fade", Tweens::Fade(g.caption, 0, 0.5f).SetEase(io).SetDelay(3)));
        s.Join(Track("background fade", Tweens::Fade(g.background, 0, 0.5f).SetEase(io)));
        s.Join(Track("light fade", Tweens::Fade(g.light, 0, 0.5f).SetEase(io)));
        s.Join(Track("can shrink", Tweens::Scale(canT, 0, 0.5f).SetEase(io)));
        return s;
    }
};

// Checks the placement without running a frame, so an error here lies in the building and not in
// the playback.
TEST_F(GiftSequenceTest, StepsArePlacedAsAppendedJoinedAndDelayed) {
    Sequence s = Build();
    auto timeline = s.Timeline();
    // Asserted rather than expected, because the loop indexes both lists with the same i.
    ASSERT_EQ(timeline.size(), GIFT_TIMES.size());
    for (size_t i = 0; i < timeline.size(); ++i) {
        SCOPED_TRACE(GIFT_TIMES[i].name);
        EXPECT_NEAR(timeline[i].start, GIFT_TIMES[i].start, 1e-6);
        EXPECT_NEAR(timeline[i].end, GIFT_TIMES[i].end, 1e-6);
    }
    EXPECT_NEAR(s.Duration(), 5.85f, 1e-5);
}

// Steps can begin and end only on frames, so a measured time may lie up to one frame after the
// planned one but not before it. The extra 1e-6 absorbs rounding.
TEST_F(GiftSequenceTest, StepsStartAndEndOnTheFirstFrameAtTheirTimes) {
    const Quaternion canRotation = g.can->GetTransform()->LocalRotation();
    const Vector3 boxScale = g.box->LocalScale();
    double finishedAt = -1;
    Sequence s = Build().OnComplete([&] { finishedAt = Time::TimePrecise(); });
    // Leaves 0.65 s after the planned end at 5.85, enough to show a late finish as a wrong time
    // instead of a missing one.
    RunUntil(6.5);
    for (const Expected& e : GIFT_TIMES) {
        SCOPED_TRACE(e.name);
        const Span& got = seen[e.name];
        EXPECT_GE(got.start, e.start - 1e-6);
        EXPECT_LE(got.start, e.start + FRAME + 1e-6);
        EXPECT_GE(got.end, e.end - 1e-6);
        EXPECT_LE(got.end, e.end + FRAME + 1e-6);
    }
    EXPECT_NEAR(finishedAt, 5.85, FRAME);
    EXPECT_FALSE(s.IsActive());

    // Compared without tolerance on purpose: a finished step must write its exact end value and
    // not the last interpolated one.
    EXPECT_EQ(g.box->LocalScale(), boxScale);  // a punch ends exactly where it started
    EXPECT_NEAR(g.box->LocalEulerAngles().z, 0.0f, 1e-4);
    EXPECT_EQ(g.lid->anchored.y, g.lidY + 125);
    EXPECT_EQ(g.bottom->anchored.y, g.lidY - 150);
    EXPECT_EQ(g.lid->GetTransform()->LocalScale(), Vector3(0));
    EXPECT_EQ(g.can->anchored.y, 100.0f);
    EXPECT_EQ(g.can->GetTransform()->LocalScale(), Vector3(0));
    EXPECT_EQ(g.can->GetTransform()->LocalRotation(), canRotation);
    for (Widget* w : {g.caption, g.background, g.light}) EXPECT_EQ(w->color.a, 0.0f);
}

TEST_F(GiftSequenceTest, EndValuesAreFixedAtBuildAndStartValuesReadWhenAStepStarts) {
    // The returned handle is dropped; the sequence plays on without it.
    Build();
    RunUntil(0.5);
    g.lid->anchored.y = 40;  // moved after the build, before its step
    RunUntil(1.25);          // half way through the lid's 0.3 s step (in-out: half the way)
    // From 40 to 155 the middle is 97.5. Had the start been read at the build, it would be (30 +
    // 155) / 2 = 92.5 and the check would fail.
    EXPECT_NEAR(g.lid->anchored.y, (40 + (g.lidY + 125)) / 2, 1e-3);
    RunUntil(1.5);
    EXPECT_EQ(g.lid->anchored.y, g.lidY + 125);
}

// Both passes cut the sequence 1.2 s in, when the lid is a third of the way through its rise. A
// plain kill must leave things where they are, while a completing one must bring the steps that
// have not begun to their ends too.
TEST_F(GiftSequenceTest, KillStopsEveryStepAndKillCompletingFinishesThemOnce) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "plain");
        SetUp();
        seen.clear();
        order.clear();
        int sequenceDone = 0;
        Sequence s = Build().OnComplete([&] { ++sequenceDone; });
        // Relative to the current time, because the clock has moved on when the second pass
        // begins.
        RunUntil(Time::TimePrecise() + 1.2);
        const float lidY = g.lid->anchored.y;
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        // 400 frames are about 6.7 s, longer than the whole sequence, so a step that survived the
        // kill would show itself below.
        Frames(400);
        EXPECT_EQ(sequenceDone, complete ? 1 : 0);
        if (complete) {
            EXPECT_EQ(order.size(), GIFT_TIMES.size());
            EXPECT_EQ(g.caption->color.a, 0.0f);
            EXPECT_EQ(g.can->GetTransform()->LocalScale(), Vector3(0));
        } else {
            EXPECT_EQ(order.size(), 2u);  // the rotate and the punch had finished
            EXPECT_EQ(g.lid->anchored.y, lidY);
            EXPECT_EQ(g.caption->color.a, 1.0f);
        }
        EXPECT_FALSE(Tween::IsTweening(g.can->GetTransform()));
    }
}

// The lid is destroyed at 1.0 s, just before its first step at 1.1. Its two steps must neither
// start late nor hold up the others, and the sequence still reports its completion once.
TEST_F(GiftSequenceTest, AStepWhoseTargetDiesDropsOutAndTheRestPlays) {
    int sequenceDone = 0;
    Build().OnComplete([&] { ++sequenceDone; });
    RunUntil(1.0);
    Object::Destroy(g.lid->GetGameObject());
    RunUntil(6.5);
    EXPECT_EQ(seen["lid up"].start, -1);
    EXPECT_EQ(seen["lid shrink"].end, -1);
    EXPECT_GT(seen["bottom down"].end, 0);
    EXPECT_EQ(g.caption->color.a, 0.0f);
    EXPECT_EQ(sequenceDone, 1);
}

// The lid has two steps, the rise on the widget and the shrink on its transform. At 1.2 s the rise
// is running, and the expected count of 1 covers that step alone.
TEST_F(GiftSequenceTest, KillByTargetStopsOnlyThatTargetsSteps) {
    Sequence s = Build();
    RunUntil(1.2);
    EXPECT_TRUE(Tween::IsTweening(static_cast<IAnchoredPositionProperty*>(g.lid)));
    EXPECT_EQ(Tween::Kill(static_cast<IAnchoredPositionProperty*>(g.lid)), 1);
    // Read after the kill, so it is the height at which the rise was cut off, and it must still
    // hold when the rest has played.
    const float lidY = g.lid->anchored.y;
    RunUntil(6.5);
    EXPECT_EQ(g.lid->anchored.y, lidY);
    EXPECT_EQ(seen["lid up"].end, -1);
    EXPECT_EQ(g.bottom->anchored.y, g.lidY - 150);
    EXPECT_FALSE(s.IsActive());
}

// Runs a two-step sequence of 2 s twice and samples it every 30 frames. The second step starts
// from 10 in both loops, which works only if a restart also puts the first step back.
TEST_F(SequenceTest, LoopsRewindOrPlayBackwards) {
    struct Case {
        LoopType type;
        std::vector<float> everyHalfSecond;  // 0 -> 10 in 1 s, then -> 20 in 1 s, 2 loops;
                                             // a restart shows the start at the turn
    };
    for (const Case& c : {Case{LoopType::Restart, {5, 10, 15, 0, 5, 10, 15, 20}},
                          Case{LoopType::Yoyo, {5, 10, 15, 20, 15, 10, 5, 0}}}) {
        SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
        Transform* t = MakeTransform();
        int middle = 0, loopsDone = 0, done = 0;
        Sequence s = Tweens::NewSequence()
                         .Append(Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear))
                         .AppendCallback([&] { ++middle; })
                         .Append(Tweens::LocalMoveX(t, 20, 1).SetEase(Ease::Linear))
                         .SetLoops(2, c.type)
                         .OnStepComplete([&] { ++loopsDone; })
                         .OnComplete([&] { ++done; });
        for (float expected : c.everyHalfSecond) {
            Frames(30);
            EXPECT_NEAR(t->LocalPosition().x, expected, 1e-3);
        }
        // A turn counts as a completed loop and so does the final end, while OnComplete fires just
        // for the latter.
        EXPECT_EQ(loopsDone, 2);
        EXPECT_EQ(done, 1);
        if (c.type == LoopType::Restart) {
            // Each restarted loop crosses the callback at 1 s once, going forwards.
            EXPECT_EQ(middle, 2);
        }
    }
}

TEST_F(SequenceTest, EndlessSequenceRunsUntilKilled) {
    Transform* t = MakeTransform();
    int passes = 0;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Scale(t, 1.2f, 0.25f))
                     .Append(Tweens::Scale(t, 1.0f, 0.25f))
                     .SetLoops(-1)
                     .OnStepComplete([&] { ++passes; });
    // 600 frames are 10 s, and a pass takes 0.25 + 0.25 s, which gives 20 passes.
    Frames(600);
    EXPECT_EQ(passes, 20);
    EXPECT_TRUE(s.IsPlaying());
    s.Kill();
    const Vector3 frozen = t->LocalScale();
    Frames(30);
    EXPECT_EQ(t->LocalScale(), frozen);
    EXPECT_FALSE(Tween::IsTweening(t));
}

// Before the final shift, the Y step lies at 0.1 + 0.1 delay = 0.2, the Z step joins it there, and
// the appended callback sits at 0.5 + 0.25 = 0.75. PrependInterval then moves everything by 0.5,
// including the callback inserted at zero.
TEST_F(SequenceTest, InsertIntervalsAndCallbacksPlaceSteps) {
    Transform* t = MakeTransform();
    std::vector<std::string> calls;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::LocalMoveX(t, 1, 0.5f))
                     .AppendInterval(0.25f)
                     .AppendCallback([&] { calls.push_back("after interval"); })
                     .Insert(0.1f, Tweens::LocalMoveY(t, 1, 0.2f).SetDelay(0.1f))
                     .Join(Tweens::LocalMoveZ(t, 1, 1.0f))
                     .InsertCallback(0.0f, [&] { calls.push_back("at zero"); })
                     .PrependInterval(0.5f);
    struct Step {
        double start, end;
        bool callback;
    };
    // Ordered by start time and not by the order of the calls. The two intervals shift other steps
    // but have no entry of their own.
    const std::vector<Step> expected = {
        {0.5, 1.0, false}, {0.5, 0.5, true}, {0.7, 0.9, false}, {0.7, 1.7, false}, {1.25, 1.25, true}};
    auto timeline = s.Timeline();
    ASSERT_EQ(timeline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(timeline[i].start, expected[i].start, 1e-6) << i;
        EXPECT_NEAR(timeline[i].end, expected[i].end, 1e-6) << i;
        EXPECT_EQ(timeline[i].isCallback, expected[i].callback) << i;
    }
    // The Z step sets the length, since it ends at 0.7 + 1.0, later than the last callback at
    // 1.25.
    EXPECT_NEAR(s.Duration(), 1.7f, 1e-6);
    RunUntil(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"at zero", "after interval"}));
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 1, 1));
}

// Goes through three refusals: adding a tween that already runs, adding a step that another
// sequence owns, and adding to a sequence that has started. Each one logs a warning and leaves the
// durations unchanged.
TEST_F(SequenceTest, StepsAreOwnedAndStartedSequencesStayAsBuilt) {
    LogCapture log;
    Log::SetStderrEnabled(false);
    Transform* t = MakeTransform();
    Tween running = Tweens::LocalMoveX(t, 5, 1);
    // One frame is enough to start the first tween. The second is created after it, so it is still
    // unstarted when it is appended.
    Frame();
    Tween step = Tweens::LocalMoveY(t, 5, 1);
    Sequence s = Tweens::NewSequence().Append(running).Append(step).AppendInterval(1);
    // One second of step plus one of interval; with the refused tween it would be 3.
    EXPECT_NEAR(s.Duration(), 2.0f, 1e-6);  // the started tween was refused
    Sequence other = Tweens::NewSequence().Append(step);
    EXPECT_EQ(other.Duration(), 0.0f);  // a step belongs to one sequence
    Frames(30);
    // The step runs with its sequence, not on its own.
    EXPECT_NEAR(t->LocalPosition().y, 5 * EvaluateEase(Ease::OutQuad, 0.5f), 1e-3);
    s.Append(Tweens::LocalMoveZ(t, 5, 1));
    EXPECT_NEAR(s.Duration(), 2.0f, 1e-6);
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("already started", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("one sequence", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("once it has started", LogLevel::Warning));
    s.Kill();
    // Killing the sequence also ends the steps it owns, as seen through the step's own handle.
    EXPECT_FALSE(step.IsActive());
}

TEST_F(SequenceTest, EaseOfTheSequenceBendsItsWholeTimeline) {
    Transform* t = MakeTransform();
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(t, 20, 1).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    RunUntil(1.0);  // half the time, a quarter of the way
    // The eased position is 0.5 s of 2 s, half way through the first step.
    EXPECT_NEAR(t->LocalPosition().x, 5.0f, 1e-3);
    RunUntil(1.5);  // (0.75)^2 of 2 s = 1.125 s into the timeline
    // This is 0.125 s into the second step, so 10 + 0.125 * 10.
    EXPECT_NEAR(t->LocalPosition().x, 11.25f, 1e-3);
    RunUntil(2.0);
    EXPECT_EQ(t->LocalPosition().x, 20.0f);
}

// The inner sequence takes 1 s and fills to 1, then falls to 0.5. On the way back the outer one
// must play it in reverse, through 1 at 2.0 s and down to 0 at 2.5 s, before the interval runs out
// at 3.0 s.
TEST_F(SequenceTest, NestedSequencePlaysAsOneStep) {
    Widget* w = MakeWidget();
    Sequence inner = Tweens::NewSequence()
                         .Append(Tweens::FillAmount(w, 1, 0.5f).SetEase(Ease::Linear))
                         .Append(Tweens::FillAmount(w, 0.5f, 0.5f).SetEase(Ease::Linear));
    Sequence outer = Tweens::NewSequence().AppendInterval(0.5f).Append(inner).SetLoops(2, LoopType::Yoyo);
    // Passing false leaves the loops out: one pass is 0.5 + 1 = 1.5 s, although both together last
    // 3 s.
    EXPECT_NEAR(outer.Duration(false), 1.5f, 1e-6);
    RunUntil(1.0);
    EXPECT_NEAR(w->fill, 1.0f, 1e-3);
    RunUntil(1.5);
    EXPECT_NEAR(w->fill, 0.5f, 1e-3);
    RunUntil(2.0);  // back through the second inner step
    EXPECT_NEAR(w->fill, 1.0f, 1e-3);
    RunUntil(3.1);
    EXPECT_NEAR(w->fill, 0.0f, 1e-3);
    EXPECT_FALSE(outer.IsActive());
}

}  // namespace
