#pragma once
// The built-in leaf tasks.
#include <string>

#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace engine::bt {

// Runs for "seconds" of game time (default 1; may be a float variable), or with
// "randomWait": true for a time drawn (Random) between "randomWaitMin" and
// "randomWaitMax" on each start; then succeeds.
class Wait : public Action {
public:
    Shared<float> seconds = 1.0f;
    bool randomWait = false;
    Shared<float> randomWaitMin = 1.0f;
    Shared<float> randomWaitMax = 1.0f;

    void Fields(TaskFields& f) override;
    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    double startedAt_ = 0;
    float duration_ = 0;
};

// Runs for ever.
class Idle : public Action {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

// Succeeds when the event "eventName" was sent to the tree since this task last
// succeeded; the success uses the event up. Events are kept while the tree runs
// and restarts when complete, and dropped when it is disabled.
class HasReceivedEvent : public Conditional {
public:
    std::string eventName;

    void Fields(TaskFields& f) override;
    void OnEvent(std::string_view name) override;
    void OnStart() override { answered_ = false; }
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void OnBehaviorRestart() override;

private:
    bool pending_ = false;
    int epoch_ = 0;
    bool answered_ = false;
};

// Sends "eventName" to the tree of "target" (an object variable; none: this tree).
// Fails when the target has no enabled behaviour tree.
class SendEvent : public Action {
public:
    std::string eventName;
    Shared<Ref<GameObject>> target;

    void Fields(TaskFields& f) override;
    TaskStatus OnUpdate() override;
};

// Sets the variable named by "variable" to "value": a literal of its type or
// {"var": "Other"} of the same type. Succeeds.
class SetVariable : public Action {
public:
    void Fields(TaskFields& f) override;
    TaskStatus OnUpdate() override;

private:
    Variable* variable_ = nullptr;
    Variable* from_ = nullptr;
    VariableValue value_;
};

// Compares the variable named by "variable" with "value" (as SetVariable) using
// "op": "==" (default), "!=", and for int, float and enumerations "<", "<=", ">",
// ">=". Succeeds when it holds.
class CompareVariable : public Conditional {
public:
    void Fields(TaskFields& f) override;
    TaskStatus OnUpdate() override;

private:
    Variable* variable_ = nullptr;
    Variable* with_ = nullptr;
    VariableValue value_;
    std::string op_ = "==";
};

// Writes "text" to the log at "level" ("info", "warning", "error"). Succeeds.
class LogTask : public Action {
public:
    std::string text;
    std::string level = "info";

    void Fields(TaskFields& f) override;
    TaskStatus OnUpdate() override;
};

}  // namespace engine::bt
