// The state stack: push, switch and pop as sequences of operations against the Exit and
// Enter calls they must produce, plus lookup by name and by class.
#include "SpineFixture.h"

#include <sstream>

#include "game/core/GameOverState.h"
#include "game/core/GameStateBase.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/persistence/PrefsManager.h"

using namespace spine_test;
using Game::Core::GameStateBase;
using Game::Core::GameStatesManager;
using Game::Core::IGameState;

namespace {

// Logs its calls with the top of the stack as seen from inside them.
class RecordingState : public GameStateBase {
public:
    // The manager finds states by this text, so it has to be set before a push or switch names the
    // state.
    std::string name;
    // Not owned, and used by Record without a null check, so it must be set before the state is
    // first entered.
    std::vector<std::string>* log = nullptr;
    int ticks = 0;
    std::string Name() const override { return name; }
    void Enter(IGameState* from) override { Record("Enter", from); }
    void Exit(IGameState* to) override { Record("Exit", to); }
    void Tick() override { ++ticks; }

private:
    void Record(const char* what, IGameState* other) {
        // Read inside the call to capture the moment: "B.Exit(A) top=A" shows that B was already
        // off the stack when its Exit ran.
        IGameState* top = Manager()->CurrentState();
        log->push_back(name + "." + what + "(" + (other ? other->Name() : "none") +
                       ") top=" + (top ? top->Name() : "none"));
    }
};

// Adds nothing on purpose. It is a RecordingState by inheritance but a different class, which is
// what the lookup by class has to tell apart.
class DerivedRecordingState : public RecordingState {};

// Cuts a script at its semicolons: "push B; switch C" becomes "push B" and "switch C".
std::vector<std::string> Split(const std::string& ops) {
    std::vector<std::string> out;
    std::stringstream ss(ops);
    for (std::string op; std::getline(ss, op, ';');) {
        while (!op.empty() && op.front() == ' ') op.erase(op.begin());
        if (!op.empty()) out.push_back(op);
    }
    return out;
}

}  // namespace

// Runs the state manager in a bare harness without the game's scene, so that only the recording
// states react to a push, switch or pop.
class StateStackTest : public SpineTest {
protected:
    // A manager with states A, B and C on its own object; A is the starting state.
    void Build() {
        // Replacing the harness ends the previous one, and the pointers kept from it are no longer
        // valid; manager and states are therefore assigned anew below.
        harness = std::make_unique<engine::app::Harness>();
        auto& rt = harness->GetRuntime();
        // Names, log pointers and the starting state are all filled in before EndConstruction,
        // because entering A calls Record, which needs them.
        rt.BeginConstruction();
        auto* go = engine::GameObject::Create("States");
        manager = go->AddComponent<GameStatesManager>();
        for (const char* n : {"A", "B", "C"}) {
            auto* s = go->AddComponent<RecordingState>();
            s->name = n;
            s->log = &log;
            states[n] = s;
        }
        manager->_startingState.Reset(states["A"]);
        manager->_gameplayState.Reset(states["B"]);
        rt.EndConstruction();
        // The first frame lets the manager enter A. That call is then cleared from the log, so a
        // test begins at depth 1 with an empty log.
        harness->Step();
        log.clear();
    }
    void Run(const std::string& ops) {
        for (const std::string& op : Split(ops)) {
            // Only operations with an argument are longer than five characters. For "push B" the
            // space is at 4, so the argument starts at 5 and is "B"; "pop" gets an empty one.
            std::string arg = op.size() > 5 ? op.substr(op.find(' ') + 1) : "";
            // rfind with position 0 matches at the start of the text only. An operation that fits
            // none of the branches is skipped without a message, so a typing error in a script
            // shows up only as missing calls.
            if (op.rfind("push", 0) == 0)
                manager->PushState(arg);
            else if (op.rfind("switch", 0) == 0)
                manager->SwitchState(arg);
            else if (op == "pop")
                manager->PopState();
        }
    }
    // Shared by all recording states, which makes the order of calls between different states
    // visible.
    std::vector<std::string> log;
    GameStatesManager* manager = nullptr;
    std::map<std::string, RecordingState*> states;
};

TEST_F(StateStackTest, OperationsCallExitThenEnterWithTheStackAlreadyUpdated) {
    struct Case {
        const char* ops;  // run after the start has pushed A
        std::vector<std::string> calls;
        size_t depth;
        std::string top;
    };
    // A push leaves the old state underneath, and a pop enters it again. A switch empties the
    // whole stack: after "push B; switch C" the depth is 1 and A gets no further call. Pushing or
    // switching to the current state still exits and enters it, and the push adds it a second
    // time. Popping an empty stack does nothing. Names are case-sensitive, so "a" does not find A.
    const Case cases[] = {
        {"push B", {"A.Exit(B) top=B", "B.Enter(A) top=B"}, 2, "B"},
        {"push B; pop", {"A.Exit(B) top=B", "B.Enter(A) top=B", "B.Exit(A) top=A", "A.Enter(B) top=A"}, 1, "A"},
        {"pop", {"A.Exit(none) top=none"}, 0, "(none)"},
        {"pop; pop", {"A.Exit(none) top=none"}, 0, "(none)"},
        {"switch A", {"A.Exit(A) top=A", "A.Enter(A) top=A"}, 1, "A"},
        {"push A", {"A.Exit(A) top=A", "A.Enter(A) top=A"}, 2, "A"},
        {"push B; switch C", {"A.Exit(B) top=B", "B.Enter(A) top=B", "B.Exit(C) top=C", "C.Enter(B) top=C"}, 1, "C"},
        {"pop; push C", {"A.Exit(none) top=none", "C.Enter(none) top=C"}, 1, "C"},
        {"push Nope; switch a", {}, 1, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        // Rebuilt for every case, as the operations of the last one leave the stack in a different
        // shape.
        Build();
        Run(c.ops);
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(manager->StackDepth(), c.depth);
        IGameState* top = manager->CurrentState();
        EXPECT_EQ(top ? top->Name() : "(none)", c.top);
    }
}

TEST_F(StateStackTest, StartEntersTheStartingStateAndOnlyTheTopIsTicked) {
    Build();
    EXPECT_TRUE(harness->Logs().Contains("Entering state A"));
    manager->PushState("B");
    harness->Step(3);
    EXPECT_EQ(states["B"]->ticks, 3);
    // A may have ticked while it was on top in Build(), so its count is compared with this
    // snapshot and not with 0.
    int aTicks = states["A"]->ticks;
    harness->Step();
    EXPECT_EQ(states["A"]->ticks, aTicks);
}

TEST_F(StateStackTest, AnUnknownNameIsLoggedAndTheCurrentStateKeepsTicking) {
    Build();
    // A failed switch returns null and must not empty the stack first; the depth of 1 below
    // confirms that A is still there.
    EXPECT_EQ(manager->SwitchState("Nope"), nullptr);
    manager->PushState("Missing");
    EXPECT_TRUE(harness->Logs().Contains("Couldn't find state named: Nope", engine::LogLevel::Error));
    EXPECT_TRUE(harness->Logs().Contains("Couldn't find state named: Missing", engine::LogLevel::Error));
    EXPECT_EQ(manager->StackDepth(), 1u);
    int before = states["A"]->ticks;
    harness->Step(2);
    EXPECT_EQ(states["A"]->ticks, before + 2);
    // Shows that the failed lookups did no lasting harm, and that a successful switch returns the
    // state it entered.
    EXPECT_EQ(manager->SwitchState("B"), states["B"]);
}

TEST_F(StateStackTest, ADestroyedStateIsNotFound) {
    Build();
    engine::Object::Destroy(states["C"]);
    // Runs a frame after the request so that the destruction has happened before the lookup. From
    // here on states["C"] must not be used, which is why C is addressed by name.
    harness->Step();
    manager->PushState("C");
    EXPECT_TRUE(harness->Logs().Contains("Couldn't find state named: C", engine::LogLevel::Error));
    EXPECT_EQ(manager->CurrentState()->Name(), "A");
}

TEST_F(StateStackTest, LookupByClassMatchesTheExactClassOnly) {
    harness = std::make_unique<engine::app::Harness>();
    auto& rt = harness->GetRuntime();
    rt.BeginConstruction();
    // Built by hand because Build() adds plain RecordingState components, and one of those would
    // satisfy the lookup that has to fail here.
    auto* go = engine::GameObject::Create("States");
    auto* m = go->AddComponent<GameStatesManager>();
    auto* derived = go->AddComponent<DerivedRecordingState>();
    derived->name = "D";
    // Needed even though the log is not checked, since entering the starting state writes to it.
    derived->log = &log;
    m->_startingState.Reset(derived);
    rt.EndConstruction();
    harness->Step();
    // The derived state could be converted to RecordingState, so a lookup that accepted subclasses
    // would return it here instead of null.
    EXPECT_EQ(m->GetGameState<RecordingState>(), nullptr);
    EXPECT_EQ(m->GetGameState<DerivedRecordingState>(), derived);
}

TEST_F(SpineTest, TheSceneRegistersTheFourStatesByName) {
    WriteLevel(0, 0, "Game/Pictures/first");
    // Marks the first boot as already done, so the launch enters home instead of starting the
    // first level.
    PrefsManager::FirstBoot::Set_FirstBoot();
    Launch();
    // A launch into home does not go through play first, so a level is put in place by hand before
    // the loop below switches into the gameplay and result states.
    Game::Core::GameEngine::GameData()->CurrentLevel =
        Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(0);
    EXPECT_EQ(CurrentStateName(), "HomeState");
    EXPECT_NE(States()->GetGameState<Game::Core::HomeState>(), nullptr);
    EXPECT_EQ(States()->GetGameState(typeid(GameStateBase)), nullptr);
    EXPECT_TRUE(Engine()->IsHomeScreen());
    // HomeState comes last so that the check after the loop finds the home screen again.
    for (const char* name : {"GameplayState", "SuccessState", "GameOverState", "HomeState"}) {
        ASSERT_NE(States()->SwitchState(name), nullptr) << name;
        EXPECT_EQ(CurrentStateName(), name);
    }
    EXPECT_TRUE(Engine()->IsHomeScreen());
    States()->SwitchState("GameOverState");
    EXPECT_FALSE(Engine()->IsHomeScreen());
}
