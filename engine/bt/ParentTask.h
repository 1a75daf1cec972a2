#pragma once
// Tasks with children: composites (any number) and decorators (exactly one).
#include <climits>
#include <memory>
#include <vector>

#include "engine/bt/Task.h"

namespace engine::bt {

class ParentTask : public Task {
public:
    void AddChild(std::unique_ptr<Task> child) { children_.push_back(std::move(child)); }
    int childCount() const { return static_cast<int>(children_.size()); }
    Task& child(int i) const { return *children_[static_cast<size_t>(i)]; }
    // How many children the tree data may give.
    virtual int MinChildren() const { return 0; }
    virtual int MaxChildren() const { return INT_MAX; }

protected:
    void AbortChildren() override {
        for (auto& c : children_) c->Abort();
    }

private:
    std::vector<std::unique_ptr<Task>> children_;
};

// Any number of children, given as "children": [...].
class Composite : public ParentTask {};

// One child, given as "child": {...}.
class Decorator : public ParentTask {
public:
    int MinChildren() const override { return 1; }
    int MaxChildren() const override { return 1; }
    Task& child() const { return ParentTask::child(0); }
};

}  // namespace engine::bt
