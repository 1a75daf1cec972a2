#pragma once
// A node of a behaviour tree. Custom tasks derive from Action or Conditional,
// list their settings in Fields and are registered by name (TaskRegistry).
// The tree calls, per task:
//   OnReset      when it is created, before the tree data's settings are read
//   OnAwake      once, on the tree's first tick
//   OnStart      each time it starts running
//   OnUpdate     on every tick while it runs; Running keeps it running
//   OnEnd        when it finishes, or is stopped while running (abort, disable)
//   OnBehaviorRestart  before the tree runs again from the root after it
//                completed or was disabled
//   OnEvent      for every event sent to the tree while it is enabled
#include <optional>
#include <string>
#include <string_view>

#include "engine/bt/TaskFields.h"
#include "engine/bt/Variables.h"

namespace engine {
class BehaviorTree;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::bt {

enum class TaskStatus { Success, Failure, Running };
const char* ToString(TaskStatus status);

class Tree;
class SequentialComposite;

class Task {
public:
    Task() = default;
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual void Fields(TaskFields&) {}
    virtual void OnReset() {}
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    virtual void OnEnd() {}
    virtual void OnBehaviorRestart() {}
    virtual void OnEvent(std::string_view /*eventName*/) {}

    // The tree's owner.
    GameObject& gameObject() const;
    Transform& transform() const;
    BehaviorTree& owner() const;
    Tree& tree() const { return *tree_; }
    Variables& variables() const;
    template <VariableValueType T>
    T GetVariable(std::string_view name) const {
        return variables().Get<T>(name);
    }
    template <VariableValueType T>
    bool SetVariable(std::string_view name, const T& value) const {
        return variables().Set<T>(name, value);
    }

    // The registered name ("Sequence", "IsInSight") and the node's own "name".
    const std::string& typeName() const { return typeName_; }
    const std::string& label() const { return label_; }
    bool IsRunning() const { return running_; }

    // Tree plumbing: one tick of this task (OnStart when it was not running,
    // OnUpdate, OnEnd when it finishes).
    TaskStatus Run();
    // Ends the task if it runs, its running children first.
    void Abort();
    // The status OnUpdate gives now, without starting or ending the task, for a
    // conditional abort to compare; empty when the task cannot be asked so.
    virtual std::optional<TaskStatus> Reevaluate() { return std::nullopt; }
    // This task as a Sequence-like composite, for the aborts that look into one.
    virtual SequentialComposite* AsSequentialComposite() { return nullptr; }
    void Attach(Tree& tree, std::string typeName, std::string label);

protected:
    virtual void AbortChildren() {}

private:
    Tree* tree_ = nullptr;
    std::string typeName_;
    std::string label_;
    bool running_ = false;
};

// Does something to the world; may take several ticks.
class Action : public Task {};

// Tests the world. A conditional abort may call its OnUpdate again on later ticks
// without OnStart or OnEnd, so OnUpdate should look, not act (keeping what it saw
// for inspection is fine).
class Conditional : public Task {
public:
    std::optional<TaskStatus> Reevaluate() override { return OnUpdate(); }
};

}  // namespace engine::bt
