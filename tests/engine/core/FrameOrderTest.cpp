// The frame order written above Runtime::Step, pinned: one frame that visits every
// phase once, so that moving any phase of the loop changes what this test sees; and the
// delayed calls of a component that is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

std::vector<std::string> calls;
void Rec(std::string what) { calls.push_back(std::move(what)); }
// Watched by the last system of the frame: its delayed destruction is not asked for yet.
Ref<GameObject> watchedDelayedVictim;

// Every per-frame hook, and from its Update the end-of-frame requests: a destruction,
// a destruction after a delay that is due within this frame, and a scene load.
class Probe : public Component {
public:
    GameObject* victim = nullptr;
    GameObject* delayedVictim = nullptr;
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override {
        Rec("Update");
        Destroy(victim);
        Destroy(delayedVictim, 1e-6f);
        SceneManager::LoadScene("FrameOrderTest_Scene", LoadSceneMode::Additive);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
};

class Goes : public Component {
public:
    std::string label;
    void OnDestroy() override { Rec(label); }
};

// Built with the loaded scene and gone at once, as a duplicate manager removes itself.
class RemovesItself : public Component {
public:
    void Awake() override { Destroy(&gameObject()); }
    void OnDestroy() override { Rec("DestroyedDuringTheLoad"); }
};

// No per-frame hooks: it only carries a routine and a delayed call.
class Host : public Component {};

Routine ResumesNextFrame() {
    co_await NextFrame();
    Rec("Routine");
}

class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        calls.clear();
        SceneManager::RegisterScene("FrameOrderTest_Scene",
                                    [] { GameObject::Create("Duplicate")->AddComponent<RemovesItself>(); });
        listener_ = SceneManager::AddSceneLoadedListener([](Scene scene, LoadSceneMode) {
            if (scene.name == "FrameOrderTest_Scene") Rec("SceneLoaded");
        });
        systems_ = {
            Runtime::AddSystem(FramePhase::EarlyUpdate, "FrameOrderTest.EarlyUpdate",
                               [] {
                                   const long ticks = std::lround(Time::GameTimeExact() * 60);
                                   Rec("EarlyUpdate at tick " + std::to_string(ticks));
                               }),
            Runtime::AddSystem(FramePhase::Physics, "FrameOrderTest.Physics", [] { Rec("Physics"); }),
            Runtime::AddSystem(FramePhase::AfterUpdate, "FrameOrderTest.AfterUpdate", [] { Rec("AfterUpdate"); }),
            Runtime::AddSystem(FramePhase::AfterLateUpdate, "FrameOrderTest.AfterLateUpdate",
                               [] {
                                   GameObject* delayed = watchedDelayedVictim.Get();
                                   Rec(delayed && delayed->pendingDestroy()
                                           ? "AfterLateUpdate, delayed destroy already asked"
                                           : "AfterLateUpdate");
                               }),
        };
    }
    void TearDown() override {
        watchedDelayedVictim = {};
        for (int id : systems_) Runtime::RemoveSystem(id);
        SceneManager::RemoveSceneLoadedListener(listener_);
        Runtime::Reset();
    }
    std::vector<int> systems_;
    int listener_ = 0;
};

TEST_F(FrameOrderTest, OneFrameVisitsEveryPhaseInTheWrittenOrder) {
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Goes>()->label = "Destroyed";
    GameObject* delayed = GameObject::Create("DelayedVictim");
    delayed->AddComponent<Goes>()->label = "DelayedDestroyed";
    watchedDelayedVictim = Ref<GameObject>(delayed);
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    host->BindOperation("Call", [] { Rec("Invoke"); });
    host->Invoke("Call", 0);
    host->StartCoroutine(ResumesNextFrame());
    Probe* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    probe->victim = victim;
    probe->delayedVictim = delayed;
    ASSERT_TRUE(calls.empty());

    Runtime::Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"EarlyUpdate at tick 1",  // the clock has moved on first
                                        "Start", "FixedUpdate", "Physics", "Update", "Routine", "Invoke", "AfterUpdate",
                                        "LateUpdate", "AfterLateUpdate",
                                        // End of frame: the due delayed destroy joins the deferred one, then
                                        // scenes, then what their loads asked to destroy, still in this frame.
                                        "Destroyed", "DelayedDestroyed", "SceneLoaded", "DestroyedDuringTheLoad"}));
}

// ---- delayed calls of a component that is gone ---------------------------------------------

int calledOps = 0;

class Invoker : public Component {
public:
    void Awake() override {
        BindOperation("Op", [] { ++calledOps; });
        BindOperation("DestroyMe", [this] {
            ++calledOps;
            Runtime::DestroyImmediately({&gameObject()});
        });
    }
};

class InvokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        calledOps = 0;
    }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(InvokeTest, APendingCallOfADestroyedComponentIsDroppedAndOthersStillRun) {
    Invoker* gone = GameObject::Create("Gone")->AddComponent<Invoker>();
    Invoker* stays = GameObject::Create("Stays")->AddComponent<Invoker>();
    gone->Invoke("Op", 0.1f);
    gone->InvokeRepeating("Op", 0.05f, 1.0f / 60);
    stays->Invoke("Op", 0.1f);
    Destroy(&gone->gameObject());
    Runtime::Step();  // it goes at the end of this frame, before any of its calls is due
    ASSERT_EQ(GameObject::Find("Gone"), nullptr);
    Runtime::Run(30);
    // Its memory is gone: a call would have run its operation (or crashed), not been skipped.
    EXPECT_EQ(calledOps, 1) << "only the living component's call runs";
    EXPECT_FALSE(stays->IsInvoking("Op"));
}

TEST_F(InvokeTest, ACallThatDestroysItsOwnObjectEndsItsRepeatsAndLaterCalls) {
    Invoker* self = GameObject::Create("Self")->AddComponent<Invoker>();
    Invoker* other = GameObject::Create("Other")->AddComponent<Invoker>();
    self->InvokeRepeating("DestroyMe", 0, 1.0f / 60);
    self->Invoke("Op", 0);  // due in the same pass, after the destroying call
    other->Invoke("Op", 0);
    Runtime::Run(10);
    EXPECT_EQ(calledOps, 2) << "the destroying call once, and the other object's call";
}

TEST_F(InvokeTest, ACallOfAComponentDestroyedWithItsSceneIsDropped) {
    SceneManager::RegisterScene("InvokeTest_Scene",
                                [] { GameObject::Create("InScene")->AddComponent<Invoker>()->Invoke("Op", 0.5f); });
    SceneManager::LoadScene("InvokeTest_Scene");
    Runtime::Step();
    SceneManager::RegisterScene("InvokeTest_Empty", [] {});
    SceneManager::LoadScene("InvokeTest_Empty");
    Runtime::Run(60);
    EXPECT_EQ(calledOps, 0);
}

// ---- systems added or removed while their phase runs ---------------------------------------

class SystemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        calls.clear();
    }
    void TearDown() override {
        for (int id : ids) Runtime::RemoveSystem(id);
        Runtime::Reset();
    }
    int Add(FramePhase phase, std::function<void()> fn) {
        ids.push_back(Runtime::AddSystem(phase, "SystemsTest", std::move(fn)));
        return ids.back();
    }
    std::vector<int> ids;
};

TEST_F(SystemsTest, ASystemAddedOrRemovedDuringItsPhaseTakesEffectInThatPass) {
    int removed = 0;
    bool grown = false;
    Add(FramePhase::EarlyUpdate, [&] {
        Rec("A");
        if (grown) return;
        grown = true;
        Add(FramePhase::EarlyUpdate, [] { Rec("C"); });  // later in this very pass
        Add(FramePhase::Physics, [] { Rec("D"); });
        Runtime::RemoveSystem(removed);
    });
    removed = Add(FramePhase::EarlyUpdate, [] { Rec("B"); });
    // Removes itself while it runs: what it captured must outlive the call.
    std::string label = "once, and the text it holds still readable after its removal";
    int self = 0;
    self = Add(FramePhase::EarlyUpdate, [&self, label] {
        Runtime::RemoveSystem(self);
        Rec(label);
    });
    Runtime::Step();
    Runtime::Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", label, "C", "D", "A", "C", "D"}));
}

}  // namespace
