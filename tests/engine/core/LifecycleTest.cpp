/*
 * Steps the engine frame by frame and checks which component hooks run, in what order and in which
 * frame. Probe components write into one shared log, calls, and a test clears it between phases,
 * so each comparison covers one phase alone. The fixture resets the runtime and the log before
 * each test, so the expected lists can name every entry exactly. Other tests look at activation,
 * lookup by name or tag, weak handles and delayed destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {

// One log for all Probes, so the order between objects shows as well as the order within one.
std::vector<std::string> calls;

// Records every hook as "<object>.<hook>"; optional actions run from Update.
class Probe : public Component {
public:
    std::function<void(Probe&)> onUpdate;
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override {
        Rec("Update");
        if (onUpdate) {
            // The action is copied out and the member cleared before the call. It therefore runs
            // once only, stays alive while it runs, and may set a new onUpdate for the next frame
            // without having it wiped afterwards.
            auto fn = onUpdate;
            onUpdate = nullptr;
            fn(*this);
        }
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void OnApplicationPause(bool p) override { Rec(p ? "Pause" : "Resume"); }

private:
    // Only the object's name is logged, so two Probes on one object leave equal entries. The name
    // is read at the time of the call, so the owner must still be reachable in OnDestroy.
    void Rec(const char* hook) { calls.push_back(gameObject().name() + "." + hook); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before the clear, so a hook it might set off cannot leak into the test's
        // log.
        Runtime::Reset();
        calls.clear();
    }
    void TearDown() override { Runtime::Reset(); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FrameOrderFromCreationToDestruction) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any frame.
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable"}));
    calls.clear();

    Runtime::Step();
    // Start waits for the first frame and comes ahead of that frame's FixedUpdate; the second
    // frame below has no Start.
    EXPECT_EQ(calls, (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    calls.clear();

    Runtime::Step();
    EXPECT_EQ(calls, (Calls{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    calls.clear();

    Destroy(a);
    EXPECT_TRUE(calls.empty()) << "destruction is deferred to the end of the frame";
    Runtime::Step();
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnDestroy"})) << "an object asked to go updates no more";
}

TEST_F(LifecycleTest, TemplateAwakesAfterWholeBuildParentFirst) {
    Templates::Register("Pair", [](GameObject& root) {
        root.AddComponent<Probe>();
        GameObject* child = root.CreateChild("Child");
        child->AddComponent<Probe>();
        root.AddComponent<Probe>();  // a second component on the root, added after the child
    });
    GameObject* go = Instantiate("Pair");
    ASSERT_NE(go, nullptr);
    // Both root components awake before the child, though the second was added after it. Hooks run
    // during the build would have given Pair, Child, Pair.
    EXPECT_EQ(calls,
              (Calls{"Pair.Awake", "Pair.OnEnable", "Pair.Awake", "Pair.OnEnable", "Child.Awake", "Child.OnEnable"}));
    calls.clear();
    Destroy(go);
    Runtime::Step();
    // Children first on the way out.
    Calls tail(calls.end() - 6, calls.end());
    // Disabling goes through the whole tree before the first OnDestroy. Three components with two
    // hooks each make the six entries.
    EXPECT_EQ(tail, (Calls{"Child.OnDisable", "Pair.OnDisable", "Pair.OnDisable", "Child.OnDestroy", "Pair.OnDestroy",
                           "Pair.OnDestroy"}));
}

TEST_F(LifecycleTest, ChangesDuringAnotherObjectsUpdate) {
    GameObject* a = GameObject::Create("A");
    auto* pa = a->AddComponent<Probe>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Probe>();
    GameObject* c = GameObject::Create("C");
    c->AddComponent<Probe>();
    // This frame uses up the Start calls of A, B and C, so none of them shows in the frame under
    // test.
    Runtime::Step();
    calls.clear();

    // During A's Update: create D, disable B, destroy C.
    pa->onUpdate = [&](Probe&) {
        GameObject* d = GameObject::Create("D");
        d->AddComponent<Probe>();
        b->SetActive(false);
        Destroy(c);
    };
    Runtime::Step();
    // All three FixedUpdate calls come before A's Update, so B and C still appear there. D awakes
    // in the middle of A's Update but gets no Start, Update or LateUpdate in this frame.
    EXPECT_EQ(calls, (Calls{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "D.Awake", "D.OnEnable",
                            "B.OnDisable", "A.LateUpdate", "C.OnDisable", "C.OnDestroy"}))
        << "D waits for the next frame to start; B stops at once; C stops updating and goes at the end";
    calls.clear();

    Runtime::Step();
    // D's Start comes before the FixedUpdate of any object, and within each phase A, the older
    // object, goes before D.
    EXPECT_EQ(calls, (Calls{"D.Start", "A.FixedUpdate", "D.FixedUpdate", "A.Update", "D.Update", "A.LateUpdate",
                            "D.LateUpdate"}));
    calls.clear();

    b->SetActive(true);
    // OnEnable runs inside SetActive, with no frame needed.
    EXPECT_EQ(calls, (Calls{"B.OnEnable"})) << "Awake runs once only";
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndDisabledComponentNeverStarts) {
    GameObject* a = GameObject::Create("A");
    // The object must be inactive before the component is added; otherwise AddComponent would run
    // Awake at once.
    a->SetActive(false);
    auto* p = a->AddComponent<Probe>();
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable"}));
    calls.clear();
    p->SetEnabled(false);
    EXPECT_EQ(calls, (Calls{"A.OnDisable"}));
    calls.clear();
    // The component is awake but was disabled before its first frame, so Start is still owed and
    // this frame calls nothing.
    Runtime::Step();
    EXPECT_TRUE(calls.empty());
    p->SetEnabled(true);
    Runtime::Step();
    // Start was put off, not lost: SetEnabled gives OnEnable at once and the next frame begins
    // with Start. The frame's update hooks follow and are not checked here.
    EXPECT_EQ(calls.front(), "A.OnEnable");
    EXPECT_EQ(calls[1], "A.Start");
}

TEST_F(LifecycleTest, ChildFollowsParentActivation) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = parent->CreateChild("C");
    child->AddComponent<Probe>();
    calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true; only the state worked out through its parent turns false.
    // That is enough to disable its component and hide it from Find.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(calls, (Calls{"C.OnDisable"}));
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    EXPECT_EQ(GameObject::FindIncludingInactive("C"), child);
}

TEST_F(LifecycleTest, ApplicationPauseReachesEveryComponent) {
    GameObject::Create("A")->AddComponent<Probe>();
    GameObject::Create("B")->AddComponent<Probe>();
    calls.clear();
    Application::SetPaused(true);
    Application::SetPaused(true);  // no change, no call
    // Both hooks run inside the first SetPaused call, in order of creation. A repeat on the second
    // call would make four entries.
    EXPECT_EQ(calls, (Calls{"A.Pause", "B.Pause"}));
}

TEST_F(LifecycleTest, WeakHandlesReadNullAfterDestruction) {
    GameObject* a = GameObject::Create("A");
    auto* p = a->AddComponent<Probe>();
    Ref<GameObject> ra(a);
    Ref<Probe> rp(p);
    // A handle converted to the base type must follow the same component and turn null with the
    // others.
    Ref<Component> rc = rp;
    Destroy(a);
    EXPECT_TRUE(ra) << "still there until the end of the frame";
    // The raw pointer may be used here because the object lives until the frame ends. After the
    // Step only the handles are read.
    EXPECT_TRUE(a->pendingDestroy());
    Runtime::Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
    GameObject* a = GameObject::Create("A");
    auto* p = a->AddComponent<Probe>();
    Ref<Probe> rp(p);
    calls.clear();
    Destroy(p);
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr) << "a component asked to go is no longer found";
    Runtime::Step();
    EXPECT_FALSE(rp);
    // The object stays findable, and the hooks below come from its component alone.
    EXPECT_NE(GameObject::Find("A"), nullptr);
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, FindByNameAndTag) {
    GameObject* a = GameObject::Create("Alpha");
    a->SetTag("Player");
    GameObject* b = GameObject::Create("Beta");
    b->SetTag("Player");
    GameObject::Create("Gamma");
    EXPECT_EQ(GameObject::Find("Beta"), b);
    // Both objects carry the tag; the one created first is returned.
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    b->SetActive(false);
    // An inactive object drops out of the tag search, though it keeps its tag.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(a->transform().Find("x"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ra(a);
    // The counts fit a step of 1/60 s: 29 steps make about 0.483 s, short of the delay, and the
    // 30th reaches 0.5 s.
    Destroy(a, 0.5f);
    Runtime::Run(29);
    EXPECT_TRUE(ra);
    Runtime::Run(1);
    EXPECT_FALSE(ra);
}

}  // namespace

namespace {

// The end of a run: objects kept across scenes go too, children first, before main returns.
TEST_F(LifecycleTest, ShutdownDestroysEveryObjectTheNormalWay) {
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Probe>();
    DontDestroyOnLoad(kept);
    // The child is added after its parent was marked as kept, and it still goes together with the
    // parent.
    kept->CreateChild("Child")->AddComponent<Probe>();
    Runtime::Step();
    calls.clear();
    Runtime::Shutdown();
    // Shutdown runs these hooks itself, without a frame. TearDown then calls Reset, which must
    // therefore work on a runtime already shut down.
    EXPECT_EQ(calls, (Calls{"Child.OnDisable", "Kept.OnDisable", "Child.OnDestroy", "Kept.OnDestroy"}));
    EXPECT_TRUE(Runtime::Objects().empty());
}

}  // namespace
