/*
 * Settles an operation once, as success or failure, then runs the waiting callbacks in the order
 * they were added.
 */
#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (done_) {
        fn(*this);
        return;
    }
    completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    // done_ is already true, so a callback registered from inside one of these runs at once and
    // does not join the list.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& fn : callbacks) fn(*this);
}

void AsyncOperation::Fail(std::string error) {
    if (done_) return;
    // failed() tests for a non-empty error, so an empty message needs a placeholder.
    error_ = error.empty() ? std::string("failed") : std::move(error);
    Complete();
}

}  // namespace engine
