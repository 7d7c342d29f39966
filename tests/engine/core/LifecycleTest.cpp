// Lifecycle order of components across activation, deactivation, instantiation and
// destruction, including changes made from inside Update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// One log for all recorders, because the tests compare the order of calls between components as
// well as within one.
std::vector<std::string> g_log;

// Logs each callback under its tag. The onUpdate hook runs after the ".Update" line is written, so
// whatever the hook causes appears behind that line.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string t = {}) : tag(std::move(t)) {}
    std::string tag;
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override {
        g_log.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

// The object is active from the start, so Awake and OnEnable are already logged when this returns.
// Tests that don't care about them call Take() first.
Recorder* Make(const std::string& tag, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(tag, parent);
    return go->AddComponent<Recorder>(tag);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // A new fixture is built for each test, so each one starts with a runtime of its own,
    // constructed before the test body creates any object.
    Runtime rt;
    void Frame() { rt.Step(1.0 / 60.0); }
    // Empties the log as it returns it, so an expectation covers only what happened since the
    // previous Take().
    std::vector<std::string> Take() {
        auto out = g_log;
        g_log.clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, CreationWakesAtOnceAndStartsBeforeFirstUpdate) {
    Make("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    // Joining an inactive object triggers no callback, and neither does the frame that follows;
    // Awake is held back until the first activation.
    go->AddComponent<Recorder>("a");
    Frame();
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable"}));  // Awake only once
}

// The child's own flag stays true while its parent is off, which is how it comes back with the
// parent. "off" was switched off by itself, so it logs nothing in either direction.
TEST_F(LifecycleTest, ParentActivationReachesOnlyChildrenActiveThemselves) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", parent->GetTransform());
    Recorder* off = Make("off", parent->GetTransform());
    off->GetGameObject()->SetActive(false);
    Take();
    parent->GetGameObject()->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(child->GetGameObject()->ActiveSelf());
    parent->GetGameObject()->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable", "c.OnEnable"}));
}

// Awake depends on the object being active, while OnEnable, Start and the ticks also need the
// behaviour enabled. Start therefore comes in the first frame after enabling, not after
// activation.
TEST_F(LifecycleTest, DisabledBehaviourWakesButIsNotEnabledOrUpdated) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// The new object wakes inside the creator's Update but gets no tick in that frame, not even
// LateUpdate. In the next frame its Start runs ahead of all updates, including that of the older
// object.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder* a = Make("a");
    a->onUpdate = [](Recorder& self) {
        Make("b");
        self.onUpdate = nullptr;
    };
    Take();
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToEndOfFrame) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    // Turns false once its target is destroyed, so it can be tested at a point where the plain
    // pointer b must no longer be used.
    Ref<Recorder> bRef(b);
    Frame();
    Take();
    a->onUpdate = [b](Recorder&) { Object::Destroy(b->GetGameObject()); };
    Frame();
    // b still updates this frame; it is gone after the frame.
    EXPECT_EQ(Take(), (Lines{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(rt.FindObjectOfType<Recorder>(), a);
}

// Behaviours with only some ticks, among full ones: the runtime stops calling the ticks
// a class lacks, and must keep every other tick in creation order.
class LateOnly : public Behaviour {
public:
    explicit LateOnly(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
};
class UpdateOnly : public Behaviour {
public:
    explicit UpdateOnly(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void Update() override { g_log.push_back(tag + ".Update"); }
};

// Mixes two full recorders (a, d) with one that has only LateUpdate (b), one with only Update (c)
// and one with neither. Within each phase the expected lines follow creation order.
TEST_F(LifecycleTest, TicksReachTheBehaviourThatHasThemInCreationOrderThroughChanges) {
    Make("a");
    auto* b = GameObject::Create("b")->AddComponent<LateOnly>("b");
    GameObject::Create("plain")->AddComponent<Behaviour>();
    auto* c = GameObject::Create("c")->AddComponent<UpdateOnly>("c");
    Recorder* d = Make("d");
    Take();
    const Lines all{"a.Start",  "d.Start",      "a.Update",     "c.Update",
                    "d.Update", "a.LateUpdate", "b.LateUpdate", "d.LateUpdate"};
    Frame();
    EXPECT_EQ(Take(), all);
    // Lets a few frames pass, so that the changes below meet a runtime that already knows which
    // ticks each class has.
    Frame();
    Frame();
    Take();
    // Switched off and on again, each keeps its place; one destroyed leaves the rest.
    b->SetEnabled(false);
    c->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Update", "d.Update", "a.LateUpdate", "d.LateUpdate"}));
    b->SetEnabled(true);
    c->GetGameObject()->SetActive(true);
    // Takes effect at once rather than after the frame, so the next Take() also drops d's farewell
    // lines and the frame after it runs without d.
    rt.DestroyImmediate(d->GetGameObject());
    Take();
    Frame();
    EXPECT_EQ(Take(), (Lines{"a.Update", "c.Update", "a.LateUpdate", "b.LateUpdate"}));
    Make("e");
    Take();
    Frame();
    EXPECT_EQ(Take(),
              (Lines{"e.Start", "a.Update", "c.Update", "e.Update", "a.LateUpdate", "b.LateUpdate", "e.LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder* a = Make("a");
    Ref<Recorder> ref(a);
    // At 60 frames a second, 29 frames make about 0.483 s, short of the delay, and the 30th
    // reaches it.
    Object::Destroy(a->GetGameObject(), 0.5f);
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_TRUE(ref);
    Frame();  // game time reaches 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildren) {
    Recorder* p = Make("p");
    Recorder* c = Make("c", p->GetTransform());
    Ref<Recorder> cRef(c);
    Take();
    Object::Destroy(p->GetGameObject());
    Frame();
    EXPECT_FALSE(cRef);
    auto lines = Take();
    // Looks for the line anywhere, so the order in which parent and child are destroyed is left
    // open.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "c.OnDestroy"), lines.end());
    EXPECT_TRUE(rt.Objects().empty());
}

TEST_F(LifecycleTest, InstantiatePlacesHierarchyBeforeAwake) {
    Vector3 seenAtAwake;
    struct Probe : Behaviour {
        Vector3* out;
        void Awake() override { *out = GetTransform()->Position(); }
    };
    ObjectTemplate tmpl = [&] {
        GameObject* root = GameObject::Create("root");
        GameObject* child = GameObject::Create("child", root->GetTransform());
        child->GetTransform()->SetLocalPosition({1, 0, 0});
        // The pointer is set only after AddComponent returns, and Awake writes through it.
        // Instantiate must therefore hold Awake back until the template has finished and the root
        // is placed: (5, 2, 0) plus the child's (1, 0, 0) gives (6, 2, 0).
        child->AddComponent<Probe>()->out = &seenAtAwake;
        return root;
    };
    GameObject* go = rt.Instantiate(tmpl, Vector3(5, 2, 0), math::Identity());
    EXPECT_EQ(seenAtAwake, Vector3(6, 2, 0));
    EXPECT_EQ(go->GetTransform()->Find("child")->Position(), Vector3(6, 2, 0));
}

// Objects made between BeginConstruction and EndConstruction wake at the end of it. One destroyed
// before then logs nothing at all: without an Awake it gets no OnDestroy either.
TEST_F(LifecycleTest, ObjectDestroyedAtOnceDuringConstructionIsNeverWoken) {
    rt.BeginConstruction();
    Recorder* kept = Make("kept");
    Recorder* dropped = Make("dropped");
    rt.DestroyImmediate(dropped->GetGameObject());
    rt.EndConstruction();
    EXPECT_EQ(Take(), (Lines{"kept.Awake", "kept.OnEnable"}));
    EXPECT_TRUE(IsAlive(kept));
}

// Children are listed depth first, so c11 comes before its parent's sibling c2. The switched-off
// c2 appears only when inactive objects are asked for, and the search through parents starts at
// the component's own object.
TEST_F(LifecycleTest, ComponentLookupsFollowHierarchyOrderAndSkipInactive) {
    Recorder* root = Make("root");
    Recorder* c1 = Make("c1", root->GetTransform());
    Recorder* c11 = Make("c11", c1->GetTransform());
    Recorder* c2 = Make("c2", root->GetTransform());
    c2->GetGameObject()->SetActive(false);
    auto active = root->GetComponentsInChildren<Recorder>();
    EXPECT_EQ(active, (std::vector<Recorder*>{root, c1, c11}));
    auto all = root->GetComponentsInChildren<Recorder>(true);
    EXPECT_EQ(all, (std::vector<Recorder*>{root, c1, c11, c2}));
    EXPECT_EQ(c11->GetComponentInParent<Recorder>(), c11);
    EXPECT_EQ(rt.FindObjectsOfType<Recorder>().size(), 3u);
    EXPECT_EQ(rt.FindObjectsOfType<Recorder>(true).size(), 4u);
}

// Loading destroys the objects that were not marked to persist, then the registered function fills
// the scene. A name nobody registered makes LoadScene return false.
TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
    Runtime::RegisterScene("Empty", [](Runtime&) { GameObject::Create("fresh"); });
    Recorder* kept = Make("kept");
    Recorder* gone = Make("gone");
    rt.DontDestroyOnLoad(kept->GetGameObject());
    Ref<Recorder> keptRef(kept), goneRef(gone);
    ASSERT_TRUE(rt.LoadScene("Empty"));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_FALSE(rt.LoadScene("NoSuchScene"));
}

TEST(TransformTest, WorldAndLocalValuesStayConsistentAcrossReparenting) {
    Runtime rt;
    GameObject* parent = GameObject::Create("p");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 1});
    parent->GetTransform()->SetRotation(math::Euler(0, 0, 90));
    GameObject* child = GameObject::Create("c");
    child->GetTransform()->SetPosition({10, 2, 0});
    // The true keeps the world position, so the local one has to absorb the parent's offset,
    // rotation and scale.
    child->GetTransform()->SetParent(parent->GetTransform(), true);
    Vector3 p = child->GetTransform()->Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    Vector3 lp = child->GetTransform()->LocalPosition();  // (0, 2) rotated by -90 then halved
    EXPECT_NEAR(lp.x, 1, 1e-4);
    EXPECT_NEAR(lp.y, 0, 1e-4);
    child->GetTransform()->SetParent(nullptr, false);  // keeps local values
    // The local (1, 0) is now read as a world position, since there is no parent left to transform
    // it.
    EXPECT_NEAR(child->GetTransform()->Position().x, 1, 1e-4);
    // Angles are reported as 270 and not as the equivalent -90.
    EXPECT_NEAR(math::ToEuler(math::Euler(0, 0, 270)).z, 270, 1e-3);
}

}  // namespace
