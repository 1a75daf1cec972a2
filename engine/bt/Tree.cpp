/*
 * Runs one tree of tasks by walking it from the root. Two flags carry state between ticks: awake_
 * is set once by the first Tick, and restartDue_ is set by a finished run or a Stop and cleared by
 * the next Tick before the root runs.
 */
#include "engine/bt/Tree.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/ParentTask.h"

namespace engine::bt {

namespace {

void Walk(Task& t, const std::function<void(Task&)>& fn) {
    fn(t);
    if (auto* p = dynamic_cast<ParentTask*>(&t))
        for (int i = 0; i < p->childCount(); ++i) Walk(p->child(i), fn);
}

}  // namespace

// The context text reads name_, not the parameter, which has been moved from by then; this relies
// on name_ being declared before variables_.
Tree::Tree(BehaviorTree& owner, std::string name)
    : owner_(owner), name_(std::move(name)), variables_("behaviour tree '" + name_ + "'") {}

Tree::~Tree() = default;

void Tree::ForEachTask(const std::function<void(Task&)>& fn) const {
    if (root_) Walk(*root_, fn);
}

int Tree::TaskCount() const {
    int n = 0;
    ForEachTask([&](Task&) { ++n; });
    return n;
}

TaskStatus Tree::Tick() {
    if (!root_) return TaskStatus::Failure;
    if (!awake_) {
        awake_ = true;
        restartDue_ = false;
        ForEachTask([](Task& t) { t.OnAwake(); });
    } else if (restartDue_) {
        restartDue_ = false;
        ForEachTask([](Task& t) { t.OnBehaviorRestart(); });
    }
    const TaskStatus s = root_->Run();
    if (s != TaskStatus::Running) restartDue_ = true;
    return s;
}

void Tree::Stop() {
    if (root_) root_->Abort();
    ++epoch_;
    // A stop before the first tick sets nothing, as that tick calls OnAwake instead.
    if (awake_) restartDue_ = true;
}

void Tree::SendEvent(std::string_view name) {
    ForEachTask([&](Task& t) { t.OnEvent(name); });
}

}  // namespace engine::bt
