#pragma once
// Probe tasks and a fixture for the behaviour-tree tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace bttest {

using namespace engine;
using bt::TaskStatus;

// What the probes saw, as "A.start", "A.update", "A.end", "A.awake", "A.restart", "F.check";
// "A.stopped" follows "A.end" when A was ended while running.
inline std::vector<std::string> trace;

// Runs "ticks" ticks (Running), then gives "result": "success", "failure" or "running" (for ever).
class Probe : public bt::Action {
public:
    std::string id = "?";
    std::string result = "success";
    int ticks = 0;

    void Fields(bt::TaskFields& f) override {
        f.Field("id", id);
        f.Field("result", result);
        f.Field("ticks", ticks);
    }
    void OnAwake() override { trace.push_back(id + ".awake"); }
    void OnStart() override {
        left_ = ticks;
        trace.push_back(id + ".start");
    }
    TaskStatus OnUpdate() override {
        trace.push_back(id + ".update");
        running_ = left_-- > 0 || result == "running";
        if (running_) return TaskStatus::Running;
        return result == "success" ? TaskStatus::Success : TaskStatus::Failure;
    }
    void OnEnd() override {
        trace.push_back(id + ".end");
        if (running_) trace.push_back(id + ".stopped");
        running_ = false;
    }
    void OnBehaviorRestart() override { trace.push_back(id + ".restart"); }

private:
    int left_ = 0;
    bool running_ = false;
};

// Succeeds while "value" (a bool, usually a variable) is true.
class Flag : public bt::Conditional {
public:
    std::string id = "F";
    bt::Shared<bool> value;

    void Fields(bt::TaskFields& f) override {
        f.Field("id", id);
        f.Field("value", value);
    }
    TaskStatus OnUpdate() override {
        trace.push_back(id + ".check");
        return value.Value() ? TaskStatus::Success : TaskStatus::Failure;
    }
};

// The game's state enumeration, registered as a variable type.
enum class AIState { isOnStandBy = 0, isSeeking = 1, isAttacking = 2, isGuarding = 3, isRetreating = 4 };

inline void RegisterAIState() {
    bt::VariableTypes::RegisterEnum<AIState>("AIState", {{"isOnStandBy", AIState::isOnStandBy},
                                                         {"isSeeking", AIState::isSeeking},
                                                         {"isAttacking", AIState::isAttacking},
                                                         {"isGuarding", AIState::isGuarding},
                                                         {"isRetreating", AIState::isRetreating}});
}

inline void RegisterProbes() {
    bt::TaskRegistry::Register<Probe>("Probe");
    bt::TaskRegistry::Register<Flag>("Flag");
}

// The entries of trace that end with suffix, without it: Only(".end") gives the ids in ending order.
inline std::vector<std::string> Only(std::string_view suffix) {
    std::vector<std::string> out;
    for (const auto& t : trace)
        if (t.size() > suffix.size() && t.ends_with(suffix)) out.push_back(t.substr(0, t.size() - suffix.size()));
    return out;
}

using Strings = std::vector<std::string>;

class BtTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        trace.clear();
        RegisterProbes();
        RegisterAIState();
    }
    void TearDown() override { Runtime::Reset(); }

    // A tree on a new object; the behaviour starts with the next frame unless start is false.
    BehaviorTree* Make(std::string_view json, bool start = true, bool restart = false) {
        GameObject* go = GameObject::Create("Raptor");
        auto* tree = go->AddComponent<BehaviorTree>();
        tree->startWhenEnabled = start;
        tree->restartWhenComplete = restart;
        EXPECT_TRUE(tree->LoadFromString(json)) << json;
        return tree;
    }
    // A tree of just this root node.
    BehaviorTree* MakeRoot(std::string_view root, bool restart = false) {
        return Make("{\"root\": " + std::string(root) + "}", true, restart);
    }
};

}  // namespace bttest
