/*
 * Runs child tasks one after the other or side by side and folds their statuses into one.
 * SequentialComposite serves both sequences and selectors with one loop that ends at the first
 * status other than ContinueOn(). It keeps the finished results by position, and later ticks
 * compare them with fresh answers to decide whether to stop the running child and go back. OnStart
 * has to size the results before OnUpdate uses them, for Parallel too.
 */
#include "engine/bt/Composites.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Random.h"

namespace engine::bt {

void SequentialComposite::Fields(TaskFields& f) {
    static const char* const names[] = {"none", "self", "lowerPriority", "both"};
    // The names stand in the order of AbortType, because the index is cast both ways.
    std::string abort = names[static_cast<int>(abortType)];
    f.Field("abort", abort);
    for (int i = 0; i < 4; ++i)
        if (abort == names[i]) {
            abortType = static_cast<AbortType>(i);
            return;
        }
    f.Fail("abort is \"none\", \"self\", \"lowerPriority\" or \"both\", not \"" + abort + "\"");
}

void SequentialComposite::OnStart() {
    order_.resize(static_cast<size_t>(childCount()));
    std::iota(order_.begin(), order_.end(), 0);
    // From here on current_ and results_ count positions in order_, not child indexes.
    Arrange(order_);
    results_.assign(order_.size(), std::nullopt);
    current_ = 0;
}

// Scans from the front, so the earliest changed condition wins. A nested composite is judged by
// its own abort setting, whatever this one's is.
int SequentialComposite::CheckAborts() {
    const bool self = abortType == AbortType::Self || abortType == AbortType::Both;
    for (int pos = 0; pos < current_; ++pos) {
        Task& c = child(order_[static_cast<size_t>(pos)]);
        if (self) {
            const auto& was = results_[static_cast<size_t>(pos)];
            if (auto now = c.Reevaluate(); now && was && *now != *was) return pos;
        }
        if (auto* comp = c.AsSequentialComposite(); comp && comp->AbortsLowerPriority() && comp->ConditionsChanged())
            return pos;
    }
    return -1;
}

// After a stop at position 1 of 3, positions 0 and 1 are checked; after a full pass current_ is 3
// and the min keeps the end at 3. Before the first run order_ is empty and the answer is false.
bool SequentialComposite::ConditionsChanged() {
    // A run leaves results up to the position it stopped at, none beyond.
    const size_t end = std::min(order_.size(), static_cast<size_t>(current_) + 1);
    for (size_t pos = 0; pos < end; ++pos) {
        if (!results_[pos]) continue;
        if (auto now = child(order_[pos]).Reevaluate(); now && *now != *results_[pos]) return true;
    }
    return false;
}

TaskStatus SequentialComposite::OnUpdate() {
    const int n = static_cast<int>(order_.size());
    if (current_ < n && child(order_[static_cast<size_t>(current_)]).IsRunning()) {
        if (int back = CheckAborts(); back >= 0) {
            // Must come before current_ moves, while it still names the running child.
            child(order_[static_cast<size_t>(current_)]).Abort();
            // Going back from 3 to 1 forgets results 1 and up, as those children run again, and
            // keeps result 0.
            std::fill(results_.begin() + back, results_.end(), std::nullopt);
            current_ = back;
        }
    }
    while (current_ < n) {
        const TaskStatus s = child(order_[static_cast<size_t>(current_)]).Run();
        if (s == TaskStatus::Running) return s;
        // Stored before the return so that ConditionsChanged can also compare the child that ended
        // the run.
        results_[static_cast<size_t>(current_)] = s;
        if (s != ContinueOn()) return s;
        ++current_;
    }
    // Also the answer without children: Success for a Sequence, Failure for a Selector.
    return ContinueOn();
}

void RandomSelector::Arrange(std::vector<int>& order) {
    // Shuffles from the back and relies on Range leaving out its upper bound: with 4 children, i
    // starts at 3 and draws 0 to 3.
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(Random::Range(0, i + 1))]);
}

namespace {

void PolicyField(TaskFields& f, const char* name, Parallel::Policy& out) {
    std::string text = out == Parallel::Policy::All ? "all" : "one";
    f.Field(name, text);
    if (text == "all")
        out = Parallel::Policy::All;
    else if (text == "one")
        out = Parallel::Policy::One;
    else if (f.ok())
        f.Fail(std::string(name) + " is \"one\" or \"all\", not \"" + text + "\"");
}

}  // namespace

void Parallel::Fields(TaskFields& f) {
    PolicyField(f, "success", successPolicy);
    PolicyField(f, "failure", failurePolicy);
}

void Parallel::OnStart() { results_.assign(static_cast<size_t>(childCount()), std::nullopt); }

TaskStatus Parallel::OnUpdate() {
    int succeeded = 0, failed = 0, running = 0;
    for (int i = 0; i < childCount(); ++i) {
        auto& r = results_[static_cast<size_t>(i)];
        // A stored result keeps a finished child from running again while the others go on.
        if (!r) {
            const TaskStatus s = child(i).Run();
            if (s != TaskStatus::Running) r = s;
        }
        if (!r)
            ++running;
        else if (*r == TaskStatus::Success)
            ++succeeded;
        else
            ++failed;
    }
    const int n = childCount();
    // Without the n > 0 test, a Parallel with no children would fail under All, since 0 == 0.
    const bool fails = failurePolicy == Policy::One ? failed > 0 : failed == n && n > 0;
    const bool succeeds = successPolicy == Policy::One ? succeeded > 0 : succeeded == n;
    if (!fails && !succeeds && running > 0) return TaskStatus::Running;
    AbortChildren();
    return !fails && succeeds ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace engine::bt
