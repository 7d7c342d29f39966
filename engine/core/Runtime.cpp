/*
 * Owns the game objects, behaviours, systems, routines and services of one running game and
 * advances them frame by frame. Step sets the order: input, fixed steps, early update, Start
 * calls, Update, routines, post update, LateUpdate, rendering, end-of-frame routines, then
 * destruction and a pending scene load. Behaviours sit in three tick lists sorted by registration
 * number, which they leave while they have nothing to do and rejoin through Wake. Dead objects
 * stay in memory until Compact, so raw pointers in the lists remain valid during a frame.
 * Activation is held back while objects are being constructed.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

std::map<std::string, Runtime::SceneBuilder>& SceneBuilders() {
    // Created on first use, so scenes can be registered even during static initialisation.
    static std::map<std::string, Runtime::SceneBuilder> builders;
    return builders;
}
}  // namespace

Runtime::Runtime() {
    // Runtimes can nest: the new one becomes current at once and remembers its predecessor for the
    // destructor to put back.
    _previous = g_current;
    g_current = this;
    Time::Reset();
    Input::Reset();
}

Runtime::~Runtime() {
    Runtime* saved = g_current;
    g_current = this;  // destruction callbacks act on this runtime
    // Persistent objects go too. Objects and routines are torn down before services and systems,
    // so their destruction callbacks can still reach those.
    DestroyAllObjects(false);
    _routines.Clear();
    for (auto it = _serviceOrder.rbegin(); it != _serviceOrder.rend(); ++it) _services.erase(*it);
    _systems.clear();
    // If another runtime was current when destruction began, it stays current.
    g_current = saved == this ? _previous : saved;
}

Runtime* Runtime::Current() { return g_current; }

std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : _objects)
        if (go->IsAlive() && !go->GetTransform()->Parent()) roots.push_back(go.get());
    return roots;
}

void Runtime::RegisterObject(std::shared_ptr<GameObject> go) { _objects.push_back(std::move(go)); }

void Runtime::RegisterBehaviour(Behaviour* b) {
    if (b->_registered) return;
    b->_registered = true;
    // Numbers only rise, so appending keeps each list sorted by _seq, which Tick and MergeWoken
    // depend on. A behaviour joins all three lists whatever its state; Tick takes out those that
    // have nothing to do.
    b->_seq = _nextSeq++;
    b->_runtime = this;
    _behaviours.push_back(b);
    _unstarted.push_back(b);
    for (TickList* t : {&_updaters, &_lateUpdaters, &_fixedUpdaters}) t->list.push_back(b);
}

void Runtime::Wake(Behaviour* b) {
    for (TickList* t : {&_updaters, &_lateUpdaters, &_fixedUpdaters})
        if (b->_dormant & t->bit) {
            // Clearing the bit before queueing means a second Wake doesn't add the behaviour
            // twice.
            b->_dormant &= uint8_t(~t->bit);
            t->woken.push_back(b);
        }
}

void Runtime::MergeWoken(TickList& t) {
    auto bySeq = [](const Behaviour* x, const Behaviour* y) { return x->_seq < y->_seq; };
    std::sort(t.woken.begin(), t.woken.end(), bySeq);
    // Tick leaves null holes in the list, and the comparison below would dereference them.
    std::erase(t.list, nullptr);
    std::vector<Behaviour*> merged;
    merged.reserve(t.list.size() + t.woken.size());
    std::merge(t.list.begin(), t.list.end(), t.woken.begin(), t.woken.end(), std::back_inserter(merged), bySeq);
    t.list = std::move(merged);
    t.woken.clear();
}

// Calls one tick method on the list's started and enabled behaviours in registration order,
// stopping at number last. Entries that drop out are set to null and erased after the loop, so
// indexes hold while ticks run.
void Runtime::Tick(TickList& t, uint64_t last, void (Behaviour::*tick)()) {
    if (!t.woken.empty()) MergeWoken(t);
    bool holes = false, looked = false;
    uint64_t done = 0;  // the last one looked at
    for (size_t i = 0; i < t.list.size(); ++i) {
        if (!t.woken.empty()) {
            // Switched on by a tick: it still ticks now if it comes later in order, as
            // it would have in a scan of every behaviour.
            MergeWoken(t);
            holes = false;
            // Continues after the last number looked at. With 2, 5 and 9 in the list and 5 just
            // ticked, waking 3 and 7 gives 2, 3, 5, 7, 9: the loop goes on at 7, and 3 waits for
            // the next Tick.
            auto next = std::upper_bound(t.list.begin(), t.list.end(), done,
                                         [](uint64_t s, const Behaviour* x) { return s < x->_seq; });
            i = looked ? size_t(next - t.list.begin()) : 0;
            if (i >= t.list.size()) break;
        }
        Behaviour* b = t.list[i];
        if (!b) continue;
        if (b->_seq >= last) break;  // registered during this frame's ticks: next frame
        done = b->_seq;
        looked = true;
        if (!b->IsAlive()) continue;
        if (!b->_enabledNotified) {
            // The dormant bit records that it left this list for being disabled; Wake looks for
            // that bit to bring it back.
            b->_dormant |= t.bit;
            t.list[i] = nullptr;
            holes = true;
            continue;
        }
        // It stays in the list but is passed over until Step has called its Start, so FixedUpdate
        // and LateUpdate can't run before Start.
        if (!b->_started) continue;
        (b->*tick)();
        // Unlike the disabled case, no dormant bit is set here, so Wake won't return it to this
        // list.
        if (b->_noTick & t.bit) {
            t.list[i] = nullptr;
            holes = true;
        }
    }
    if (holes) std::erase(t.list, nullptr);
}

void Runtime::QueueActivation(GameObject* go) {
    if (_constructionDepth > 0) {
        // Held weakly, so an object destroyed before construction ends is simply skipped.
        _pendingActivation.push_back(go->weak_from_this());
        return;
    }
    if (go->IsAlive() && go->ActiveInHierarchy()) go->PropagateActivation(true);
}

void Runtime::EndConstruction() {
    ENGINE_ASSERT(_constructionDepth > 0, "EndConstruction without its BeginConstruction");
    if (_constructionDepth == 0) return;
    // Only the outermost construction activates; an Instantiate inside a scene builder leaves its
    // objects queued until the whole scene is built.
    if (--_constructionDepth > 0) return;
    // Taken out first, because activation callbacks may construct more objects and queue into
    // _pendingActivation again.
    auto pending = std::move(_pendingActivation);
    _pendingActivation.clear();
    for (const std::weak_ptr<Object>& w : pending) {
        std::shared_ptr<Object> o = w.lock();
        auto* go = static_cast<GameObject*>(o.get());
        if (go && go->IsAlive() && go->ActiveInHierarchy()) go->PropagateActivation(true);
    }
}

void Runtime::Bury(std::shared_ptr<Object> obj) { _graveyard.push_back(std::move(obj)); }

void Runtime::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the root, since DestroyAllObjects decides root by root whether a whole tree
    // survives.
    go->GetTransform()->Root()->GetGameObject()->_persistent = true;
}

GameObject* Runtime::Instantiate(const ObjectTemplate& t, Transform* parent) {
    if (!t) return nullptr;
    FrameTrace::Scope mark("instantiate");
    BeginConstruction();
    GameObject* go = t();
    if (go && parent) go->GetTransform()->SetParent(parent, false);
    EndConstruction();
    return go;
}

GameObject* Runtime::Instantiate(const ObjectTemplate& t, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    if (!t) return nullptr;
    FrameTrace::Scope mark("instantiate");
    // Parent and pose are set before EndConstruction activates the object, so activation callbacks
    // find it in its place. EndConstruction also runs when the template returns null, to keep the
    // depth balanced.
    BeginConstruction();
    GameObject* go = t();
    if (go) {
        if (parent) go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetPositionAndRotation(position, rotation);
    }
    EndConstruction();
    return go;
}

void Runtime::RequestDestroy(Object* obj, float delay) {
    // A negative delay counts as zero. Asked at time 10 with delay 0.5, the object becomes due at
    // 10.5.
    _destroyQueue.push_back({obj->weak_from_this(), Time::TimePrecise() + std::max(0.0f, delay)});
}

void Runtime::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    obj->DestroyNow();
    // Inside a frame a tick loop may be walking the lists, so the clean-up is left to the end of
    // Step.
    if (!_inFrame) Compact();
}

void Runtime::ProcessDestroyQueue(bool all) {
    constexpr double EPS = 1e-6;
    // Destruction callbacks may ask for more destruction: loop until nothing due is left.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<std::shared_ptr<Object>> due;
        std::vector<PendingDestroy> later;
        for (auto& p : _destroyQueue) {
            auto o = p.obj.lock();
            if (!o || !o->IsAlive()) continue;
            if (all || p.due <= Time::TimePrecise() + EPS)
                due.push_back(o);
            else
                later.push_back(p);
        }
        // Replaced before any DestroyNow call, so requests made by destruction callbacks land in
        // the queue that the next pass reads. After 64 passes whatever remains waits for the next
        // frame.
        _destroyQueue = std::move(later);
        if (due.empty()) break;
        for (auto& o : due) o->DestroyNow();
    }
}

void Runtime::Compact() {
    // Whatever dies is buried: with an empty graveyard there is nothing to remove.
    if (_graveyard.empty()) return;
    // Behaviour pointers are removed before _objects and _graveyard release their owners, because
    // these tests still read the behaviours.
    auto dead = [](Behaviour* b) { return !b->IsAlive(); };
    std::erase_if(_behaviours, dead);
    std::erase_if(_unstarted, dead);
    for (TickList* t : {&_updaters, &_lateUpdaters, &_fixedUpdaters}) {
        std::erase_if(t->list, [](Behaviour* b) { return b && !b->IsAlive(); });
        std::erase_if(t->woken, dead);
    }
    std::erase_if(_objects, [](const std::shared_ptr<GameObject>& g) { return !g->IsAlive(); });
    _graveyard.clear();
}

void Runtime::DestroyAllObjects(bool keepPersistent) {
    std::vector<GameObject*> roots = RootObjects();
    for (GameObject* go : roots)
        if (!(keepPersistent && go->_persistent)) go->DestroyNow();
    _destroyQueue.clear();
    Compact();
}

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    SceneBuilders()[name] = std::move(builder);
}

bool Runtime::LoadScene(const std::string& name) {
    if (!SceneBuilders().count(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    if (_inFrame) {
        // Inside a frame true means accepted, not loaded: Step loads the scene at its end, and a
        // later request in the same frame replaces this one.
        _pendingScene = name;
        return true;
    }
    DoLoadScene(name);
    return true;
}

void Runtime::DoLoadScene(const std::string& name) {
    DestroyAllObjects(true);
    _sceneName = name;
    // Holds activation back until the builder has returned, so the first callbacks see the
    // complete scene.
    BeginConstruction();
    SceneBuilders()[name](*this);
    EndConstruction();
}

int Runtime::AddSystem(Phase phase, std::function<void()> fn, int order) {
    int id = _nextSystemId++;
    _systems.push_back({id, phase, order, std::move(fn)});
    // The stable sort keeps systems of equal phase and order in the sequence they were added.
    std::stable_sort(_systems.begin(), _systems.end(), [](const System& a, const System& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    return id;
}

void Runtime::RemoveSystem(int id) {
    for (auto& s : _systems)
        if (s.id == id) s.fn = nullptr;
    _systemsDirty = true;
}

void Runtime::RunSystems(Phase phase) {
    // By index: a system may add another while it runs.
    for (size_t i = 0; i < _systems.size(); ++i) {
        if (_systems[i].phase != phase || !_systems[i].fn) continue;
        // Copied, because the call may reallocate _systems or remove this very system.
        auto fn = _systems[i].fn;
        fn();
    }
}

void Runtime::Step(double dt) {
    ENGINE_ASSERT(!_inFrame, "a runtime stepped from inside its own frame");
    Runtime* saved = g_current;
    g_current = this;
    _inFrame = true;
    Time::Advance(dt);

    {
        FrameTrace::Scope mark("input");
        RunSystems(Phase::Input);
    }

    // Fixed steps catch up with game time.
    const double fixed = Time::_fixedDeltaTime;
    // A zero step would never catch up and the loop would not end.
    if (fixed > 0) {
        double savedDelta = Time::_deltaTime;
        // With a step of 0.02, _fixedTime at 0.10 and game time at 0.15, it runs for 0.12 and
        // 0.14; the remaining 0.01 carries over to a later frame. The small tolerance keeps
        // rounding from delaying a step that is just due.
        while (_fixedTime + fixed <= Time::_time + 1e-9) {
            _fixedTime += fixed;
            Time::_inFixedStep = true;
            // FixedUpdate code reads the fixed step as its delta time; the frame's own value is
            // put back after the loop.
            Time::_deltaTime = fixed;
            Tick(_fixedUpdaters, _nextSeq, &Behaviour::FixedUpdate);
            RunSystems(Phase::FixedUpdate);
            Time::_inFixedStep = false;
        }
        Time::_deltaTime = savedDelta;
    }

    {
        FrameTrace::Scope mark("early update (web requests)");
        RunSystems(Phase::EarlyUpdate);
    }

    // Both limits are taken before the first Start, which may register behaviours and so lengthen
    // _unstarted. Disabled ones stay in that list until they are enabled.
    size_t n = _unstarted.size();
    const uint64_t updaters = _nextSeq;
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _unstarted[i];
        if (!b->_started && b->IsAlive() && b->_enabledNotified) {
            b->_started = true;
            started = true;
            FrameTrace::Scope mark("start");
            b->Start();
        }
    }
    if (started) std::erase_if(_unstarted, [](Behaviour* b) { return b->_started; });
    // Those registered while starting others wait for the next frame, as before.
    {
        FrameTrace::Scope mark("update");
        Tick(_updaters, updaters, &Behaviour::Update);
    }
    {
        FrameTrace::Scope mark("routines");
        _routines.ResumeFrame(Time::FrameCount(), Time::TimePrecise(), Time::UnscaledTimePrecise());
    }
    {
        FrameTrace::Scope mark("post update (tweens)");
        RunSystems(Phase::PostUpdate);
    }
    {
        FrameTrace::Scope mark("late update");
        Tick(_lateUpdaters, _nextSeq, &Behaviour::LateUpdate);
    }
    {
        FrameTrace::Scope mark("render");
        if (_drawing) RunSystems(Phase::Render);
        // Runs even with drawing switched off, so work in this phase doesn't depend on rendering.
        RunSystems(Phase::PostRender);
    }
    {
        FrameTrace::Scope mark("end-of-frame routines");
        _routines.ResumeEndOfFrame(Time::FrameCount());
    }
    {
        FrameTrace::Scope mark("destroy");
        // Comes after all ticks, so an object that asked for destruction in Update still gets its
        // LateUpdate this frame.
        ProcessDestroyQueue(false);
    }
    _inFrame = false;
    // The scene is swapped only here, when this frame's tick, routine and system loops have ended.
    if (!_pendingScene.empty()) {
        std::string scene = std::move(_pendingScene);
        _pendingScene.clear();
        DoLoadScene(scene);
    }
    Compact();
    if (_systemsDirty) {
        std::erase_if(_systems, [](const System& s) { return !s.fn; });
        _systemsDirty = false;
    }
    // Gives control back to the runtime that was current before, so several can be stepped in
    // turn.
    g_current = saved;
}

}  // namespace engine
