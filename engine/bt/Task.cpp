/*
 * Drives the life cycle of a task. The running flag pairs each OnStart with one OnEnd, whether the
 * task finishes by itself or is aborted. Attach must come before the accessors, which go through
 * the tree pointer.
 */
#include "engine/bt/Task.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/Tree.h"
#include "engine/core/GameObject.h"

namespace engine::bt {

const char* ToString(TaskStatus status) {
    switch (status) {
        case TaskStatus::Success: return "Success";
        case TaskStatus::Failure: return "Failure";
        case TaskStatus::Running: return "Running";
    }
    return "?";
}

GameObject& Task::gameObject() const { return tree_->owner().gameObject(); }
Transform& Task::transform() const { return tree_->owner().transform(); }
BehaviorTree& Task::owner() const { return tree_->owner(); }
Variables& Task::variables() const { return tree_->variables(); }

void Task::Attach(Tree& tree, std::string typeName, std::string label) {
    tree_ = &tree;
    typeName_ = std::move(typeName);
    label_ = std::move(label);
}

TaskStatus Task::Run() {
    if (!running_) {
        running_ = true;
        OnStart();
    }
    const TaskStatus s = OnUpdate();
    // The flag is tested again because OnUpdate may have led to an Abort of this task, which has
    // already called OnEnd.
    if (s != TaskStatus::Running && running_) {
        running_ = false;
        OnEnd();
    }
    return s;
}

void Task::Abort() {
    if (!running_) return;
    // Children end first, so this task's OnEnd runs after theirs.
    AbortChildren();
    running_ = false;
    OnEnd();
}

}  // namespace engine::bt
