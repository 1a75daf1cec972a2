#pragma once
// The built-in composites. Children that finish at once let the composite go on
// to the next child in the same tick.
#include <optional>
#include <vector>

#include "engine/bt/ParentTask.h"

namespace engine::bt {

// Which running branches a composite's conditions may stop ("abort" setting):
//   self          while the composite runs a later child, a condition before it
//                 that would now answer otherwise stops that child and the
//                 composite goes on from the condition;
//   lowerPriority once the composite has finished and its parent runs a later
//                 sibling, such a change stops the sibling and the parent goes
//                 back to this composite;
//   both          either.
// A condition here is a Conditional child, or one under Inverters.
enum class AbortType { None, Self, LowerPriority, Both };

// Runs its children one after the other; the base of Sequence and Selector.
class SequentialComposite : public Composite {
public:
    AbortType abortType = AbortType::None;

    void Fields(TaskFields& f) override;
    void OnStart() override;
    TaskStatus OnUpdate() override;

    SequentialComposite* AsSequentialComposite() override { return this; }
    bool AbortsLowerPriority() const { return abortType == AbortType::LowerPriority || abortType == AbortType::Both; }
    // Whether a condition of its last run would now answer otherwise.
    bool ConditionsChanged();

protected:
    // The child status that moves on to the next child.
    virtual TaskStatus ContinueOn() const = 0;
    // The order in which this run visits the children (RandomSelector shuffles it).
    virtual void Arrange(std::vector<int>& order) { (void)order; }

private:
    // Position to go back to, or -1.
    int CheckAborts();

    std::vector<int> order_;
    std::vector<std::optional<TaskStatus>> results_;  // by position in order_
    int current_ = 0;
};

// Succeeds when every child succeeds; fails with the first that fails.
class Sequence : public SequentialComposite {
protected:
    TaskStatus ContinueOn() const override { return TaskStatus::Success; }
};

// Succeeds with the first child that succeeds; fails when every child fails.
class Selector : public SequentialComposite {
protected:
    TaskStatus ContinueOn() const override { return TaskStatus::Failure; }
};

// A Selector that tries its children in a new random order (Random) on each run.
class RandomSelector : public Selector {
protected:
    void Arrange(std::vector<int>& order) override;
};

// Ticks every unfinished child on each tick. "success": "all" (default) or "one";
// "failure": "one" (default) or "all". When both policies are met in one tick it
// fails; when every child is done and the success policy is not met it fails.
// Children still running when it finishes are stopped.
class Parallel : public Composite {
public:
    enum class Policy { One, All };
    Policy successPolicy = Policy::All;
    Policy failurePolicy = Policy::One;

    void Fields(TaskFields& f) override;
    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    std::vector<std::optional<TaskStatus>> results_;
};

}  // namespace engine::bt
