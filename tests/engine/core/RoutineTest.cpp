// Timed routines: when they resume, nesting, stopping (also from inside) and dying with
// their owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

// The members are public because the routines reach them through a RoutineTest pointer, which
// protected access from the derived test classes would not allow.
class RoutineTest : public ::testing::Test {
public:
    Runtime rt;
    // Declared after rt and so initialised after it: the host needs a living runtime to be created
    // in.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0 / 60.0);
    }
    // Adds the frame number, which is 0 until the first Step, so the log shows when something ran
    // as well as in what order.
    void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::FrameCount())); }
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenResumesNextFrame) {
    // The routines here take what they need as parameters, which are copied into the coroutine's
    // frame. Captures would stay in the lambda object, a temporary that is gone after this
    // statement, while the routine still has to resume.
    host->StartRoutine([](RoutineTest* t) -> Routine {
        t->Mark("a");
        co_await NextFrame();
        t->Mark("b");
        co_await NextFrame();
        t->Mark("c");
    }(this));
    EXPECT_EQ(log, (std::vector<std::string>{"a@0"}));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
}

struct WaitCase {
    double fps;
    double seconds;
    int64_t expectedFrame;  // first frame whose game time reaches the wait's end
};

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTest, WaitResumesOnFirstFrameReachingItsEnd) {
    const WaitCase c = GetParam();
    Runtime rt;
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    int64_t resumedAt = -1;
    host->StartRoutine([](double s, int64_t* out) -> Routine {
        co_await Wait(s);
        *out = Time::FrameCount();
    }(c.seconds, &resumedAt));
    // The cap of 200 frames turns a wait that never ends into a failed comparison with -1 instead
    // of a hang.
    for (int i = 0; i < 200 && resumedAt < 0; ++i) rt.Step(1.0 / c.fps);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineWaitTest,
                         ::testing::Values(WaitCase{60, 0.5, 30}, WaitCase{60, 0.0, 1}, WaitCase{60, 1.0 / 60, 1},
                                           WaitCase{30, 0.5, 15}, WaitCase{60, 0.51, 31}));

TEST_F(RoutineTest, WaitStartedMidGameMeasuresFromItsOwnStart) {
    Frames(10);
    int64_t resumed = -1;
    host->StartRoutine([](int64_t* out) -> Routine {
        co_await Wait(0.25);
        *out = Time::FrameCount();
    }(&resumed));
    Frames(20);
    // A quarter of a second is 15 frames at 60 a second, counted from frame 10, where the wait
    // began.
    EXPECT_EQ(resumed, 10 + 15);
}

// The first condition already holds, so the routine passes it in frame 0 without suspending. The
// second is checked in frames 1 to 3 in vain and passes in frame 4, after the flag is set.
TEST_F(RoutineTest, UntilDoesNotWaitWhenAlreadyTrueAndOtherwiseChecksEachFrame) {
    bool flag = true;
    host->StartRoutine([](RoutineTest* t, bool* f) -> Routine {
        co_await Until([f] { return *f; });
        t->Mark("passed1");
        *f = false;
        co_await Until([f] { return *f; });
        t->Mark("passed2");
    }(this, &flag));
    EXPECT_EQ(log, (std::vector<std::string>{"passed1@0"}));
    Frames(3);
    flag = true;
    Frames(1);
    EXPECT_EQ(log.back(), "passed2@4");
}

// A predicate that owns shared state, written inline in the co_await: the closure must be
// destroyed exactly once (some compilers destroy such temporaries twice, freeing the state
// while the routine still reads it).
TEST_F(RoutineTest, UntilWithACapturingLambdaKeepsItsCapturesAliveAndReleasesThemOnce) {
    auto count = std::make_shared<int>(0);
    std::string seen;
    host->StartRoutine([](std::shared_ptr<int> c, std::string* out) -> Routine {
        co_await Until([c] { return *c >= 3; });
        *out = std::to_string(*c);
    }(count, &seen));
    EXPECT_EQ(count.use_count(), 3);  // ours, the routine's parameter, the waiting predicate
    for (int i = 0; i < 5 && seen.empty(); ++i) {
        // Raised before each frame, so the check in the third frame is the first to see 3.
        ++*count;
        Frames(1);
    }
    EXPECT_EQ(seen, "3");
    EXPECT_EQ(rt.Routines().Count(), 0);
    EXPECT_EQ(count.use_count(), 1);
}

// Awaiting a routine costs no frame of its own: in frame 1 the inner one ends, the outer goes on,
// and a second inner one starts and runs to its wait.
TEST_F(RoutineTest, NestedRoutineRunsInlineAndParentContinuesWhenItEnds) {
    auto inner = [](RoutineTest* t) -> Routine {
        t->Mark("inner-start");
        co_await NextFrame();
        t->Mark("inner-end");
    };
    host->StartRoutine([](RoutineTest* t, decltype(inner) in) -> Routine {
        t->Mark("outer-start");
        co_await in(t);
        t->Mark("outer-after");
        co_await in(t);
        t->Mark("outer-end");
    }(this, inner));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start@0", "inner-start@0", "inner-end@1", "outer-after@1",
                                             "inner-start@1", "inner-end@2", "outer-end@2"}));
}

TEST_F(RoutineTest, RoutineStartedFromInsideAnotherRunsAtOnce) {
    host->StartRoutine([](RoutineTest* t) -> Routine {
        t->Mark("first");
        t->host->StartRoutine([](RoutineTest* t2) -> Routine {
            t2->Mark("second");
            co_await NextFrame();
            t2->Mark("second-later");
        }(t));
        t->Mark("first-continues");
        // Makes this lambda a coroutine, although it never waits.
        co_return;
    }(this));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first@0", "second@0", "first-continues@0", "second-later@1"}));
}

// The caller is among the routines being stopped, so neither "never" nor "never2" may appear, and
// no routine is left on the host.
TEST_F(RoutineTest, StopAllFromInsideARunningRoutineIsSafe) {
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await NextFrame();
        t->Mark("never");
    }(this));
    host->StartRoutine([](RoutineTest* t) -> Routine {
        t->host->StopAllRoutines();
        t->Mark("after-stop");  // the current run goes on to its next suspension
        co_await NextFrame();
        t->Mark("never2");
    }(this));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after-stop@0"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopByHandleAndAwaitHandle) {
    RoutineHandle h = host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await Wait(10);
        t->Mark("never");
    }(this));
    host->StartRoutine([](RoutineTest* t, RoutineHandle other) -> Routine {
        // A routine that is stopped counts as ended for one waiting on it. The stop comes between
        // frames 2 and 3, and the waiting routine goes on in frame 3.
        co_await other;
        t->Mark("other-ended");
    }(this, h));
    Frames(2);
    EXPECT_TRUE(h.IsRunning());
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other-ended@3"}));
}

// Each Mark adds one line, so the log size tells who ran: x once in frame 1, nobody while the
// object is inactive, z once in frame 4. Reactivating the object does not bring x back.
TEST_F(RoutineTest, RoutinesDieWithOwnerDeactivationAndDestructionButNotWithDisable) {
    auto forever = [](RoutineTest* t, std::string name) -> Routine {
        for (;;) {
            co_await NextFrame();
            t->Mark(name);
        }
    };
    host->StartRoutine(forever(this, "x"));
    host->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(log.size(), 1u);  // disabling the behaviour leaves it running
    host->GetGameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(host->StartRoutine(forever(this, "y")));  // inactive objects can't start one
    host->GetGameObject()->SetActive(true);
    host->StartRoutine(forever(this, "z"));
    Object::Destroy(host->GetGameObject());
    Frames(3);
    EXPECT_EQ(log.size(), 2u);  // z ran in the frame of the destruction request only
    EXPECT_EQ(rt.Routines().Count(), 0);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
    struct Late : Behaviour {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    // The late line comes first although the routine was started before the frame, because
    // EndOfFrame waits until the LateUpdate calls are done.
    host->GetGameObject()->AddComponent<Late>()->log = &log;
    host->StartRoutine([](std::vector<std::string>* l) -> Routine {
        co_await EndOfFrame();
        l->push_back("end-of-frame");
    }(&log));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end-of-frame"}));
}

// The throw in frame 1 must not leave Step or disturb the other routine, whose 0.05 s end in frame
// 3. Both are gone from the runtime after five frames.
TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    host->StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await Wait(0.05);
        t->Mark("alive");
    }(this));
    Frames(5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(rt.Routines().Count(), 0);
}

}  // namespace
