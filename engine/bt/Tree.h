#pragma once
// One loaded tree: its nodes, its variables and what its run needs to remember.
// Owned by a BehaviorTree component, which decides when it ticks.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bt/Task.h"
#include "engine/bt/Variables.h"

namespace engine {
class BehaviorTree;
}

namespace engine::bt {

enum class TreeStatus { Inactive, Running, Success, Failure };

class Tree {
public:
    Tree(BehaviorTree& owner, std::string name);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& name() const { return name_; }
    BehaviorTree& owner() const { return owner_; }
    Variables& variables() { return variables_; }
    const Variables& variables() const { return variables_; }
    Task* root() const { return root_.get(); }
    void SetRoot(std::unique_ptr<Task> root) { root_ = std::move(root); }
    // Every task, parents before children.
    void ForEachTask(const std::function<void(Task&)>& fn) const;
    int TaskCount() const;

    // One tick from the root: OnAwake of every task on the first tick,
    // OnBehaviorRestart of every task on the first tick after a finish or a stop.
    TaskStatus Tick();
    // Ends the running tasks and drops the events received so far.
    void Stop();

    // OnEvent of every task.
    void SendEvent(std::string_view name);
    // Changes on every Stop: events from before it are stale.
    int eventEpoch() const { return epoch_; }

private:
    BehaviorTree& owner_;
    std::string name_;
    Variables variables_;
    std::unique_ptr<Task> root_;
    bool awake_ = false;
    bool restartDue_ = false;
    int epoch_ = 0;
};

}  // namespace engine::bt
