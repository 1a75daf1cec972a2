// The frame loop skips the per-frame hooks a component type leaves as they are;
// whichever way a type overrides one, it must still be called, in creation order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

void Rec(const Component& c, const char* hook) { calls.push_back(c.gameObject().name() + "." + hook); }

// Overrides in a base between the type and Component.
struct LateBase : Component {
    void LateUpdate() override { Rec(*this, "LateUpdate"); }
};
struct FromBase : LateBase {};

// Overrides it cannot name from outside.
class Hidden : public Component {
    void Update() override { Rec(*this, "Update"); }
};
class Shielded : public Component {
protected:
    void FixedUpdate() override { Rec(*this, "FixedUpdate"); }
};

// An Update of another signature beside the hook.
struct Overloaded : Component {
    void Update() override { Rec(*this, "Update"); }
    void Update(int) {}
};

struct Plain : Component {
    void Start() override { Rec(*this, "Start"); }
};

class FrameHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        calls.clear();
    }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(FrameHooksTest, EveryWayOfOverridingAHookGetsItCalled) {
    GameObject::Create("Plain")->AddComponent<Plain>();
    GameObject::Create("FromBase")->AddComponent<FromBase>();
    GameObject::Create("Hidden")->AddComponent<Hidden>();
    GameObject::Create("Shielded")->AddComponent<Shielded>();
    GameObject::Create("Overloaded")->AddComponent<Overloaded>();
    Runtime::Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"Plain.Start", "Shielded.FixedUpdate", "Hidden.Update",
                                               "Overloaded.Update", "FromBase.LateUpdate"}));
}

// Skipped components around the running ones do not shift the order, also once some
// are destroyed and the list closes up.
TEST_F(FrameHooksTest, OrderHoldsAcrossDestroyedNeighbours) {
    std::vector<GameObject*> plain;
    for (int i = 0; i < 3; ++i) {
        plain.push_back(GameObject::Create("P" + std::to_string(i)));
        plain.back()->AddComponent<Plain>();
        GameObject::Create("U" + std::to_string(i))->AddComponent<Overloaded>();
    }
    Runtime::Step();
    Destroy(plain[0]);
    Destroy(GameObject::Find("U1"));
    Runtime::Step();
    calls.clear();
    GameObject::Create("U3")->AddComponent<Overloaded>();
    Runtime::Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"U0.Update", "U2.Update", "U3.Update"}));
}

// A component destroyed at once from another's Update, later in the same pass, is not
// called; the rest of the pass goes on, and a destroyed component alone (its object
// staying) leaves the lists too.
struct Destroyer : Component {
    std::vector<GameObject*> objects;
    Component* component = nullptr;
    void Update() override {
        Rec(*this, "Update");
        if (!objects.empty()) Runtime::DestroyImmediately(objects);
        objects.clear();
        if (component) Destroy(component);
        component = nullptr;
    }
};

TEST_F(FrameHooksTest, DestroyedLaterInThePassIsNotCalled) {
    auto* first = GameObject::Create("First")->AddComponent<Destroyer>();
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Overloaded>();
    GameObject::Create("After")->AddComponent<Overloaded>();
    GameObject* keeps = GameObject::Create("Keeps");
    auto* own = keeps->AddComponent<Overloaded>();
    keeps->AddComponent<FromBase>();
    Runtime::Step();
    calls.clear();
    first->objects = {victim};
    first->component = own;  // goes at the end of this frame
    Runtime::Step();
    Runtime::Step();
    // Keeps' Overloaded is asked to go in the first of these frames: it runs no more.
    EXPECT_EQ(calls, (std::vector<std::string>{"First.Update", "After.Update", "Keeps.LateUpdate", "First.Update",
                                               "After.Update", "Keeps.LateUpdate"}));
}

}  // namespace
