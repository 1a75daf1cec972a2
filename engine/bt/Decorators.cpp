/*
 * Wraps one child and rewrites its status, repeats it or holds it back. Each tick runs the child
 * at most once; repeating works by answering Running after the child has finished, so the next
 * tick starts it again.
 */
#include "engine/bt/Decorators.h"

#include "engine/core/Time.h"

namespace engine::bt {

namespace {

TaskStatus Invert(TaskStatus s) {
    if (s == TaskStatus::Success) return TaskStatus::Failure;
    if (s == TaskStatus::Failure) return TaskStatus::Success;
    return s;
}

}  // namespace

TaskStatus Inverter::OnUpdate() { return Invert(child().Run()); }

// Inverts the fresh answer as OnUpdate does, so an abort compares like with like; an empty answer
// stays empty.
std::optional<TaskStatus> Inverter::Reevaluate() {
    auto s = child().Reevaluate();
    if (s) return Invert(*s);
    return s;
}

TaskStatus Succeeder::OnUpdate() {
    return child().Run() == TaskStatus::Running ? TaskStatus::Running : TaskStatus::Success;
}

TaskStatus Failer::OnUpdate() {
    return child().Run() == TaskStatus::Running ? TaskStatus::Running : TaskStatus::Failure;
}

void Repeater::Fields(TaskFields& f) {
    f.Field("count", count);
    f.Field("forever", forever);
    f.Field("endOnFailure", endOnFailure);
}

TaskStatus Repeater::OnUpdate() {
    if (!forever && count <= 0) return TaskStatus::Success;
    const TaskStatus s = child().Run();
    if (s == TaskStatus::Running) return s;
    if (endOnFailure && s == TaskStatus::Failure) return TaskStatus::Failure;
    ++done_;
    if (!forever && done_ >= count) return TaskStatus::Success;
    // With count 3 and a child that finishes at once, two ticks end here and the third returns
    // Success.
    return TaskStatus::Running;
}

TaskStatus UntilSuccess::OnUpdate() {
    return child().Run() == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus UntilFailure::OnUpdate() {
    return child().Run() == TaskStatus::Failure ? TaskStatus::Failure : TaskStatus::Running;
}

void Cooldown::Fields(TaskFields& f) {
    f.Field("seconds", seconds);
    if (seconds < 0) f.Fail("seconds must not be negative");
}

TaskStatus Cooldown::OnUpdate() {
    const double now = Time::GameTimeExact();
    // A child already under way is never held back. With seconds 1 and a finish at 5.0, new starts
    // fail until 6.0, less a small tolerance for rounding.
    if (!child().IsRunning() && now < readyAt_ - 1e-6) return TaskStatus::Failure;
    const TaskStatus s = child().Run();
    if (s != TaskStatus::Running) readyAt_ = now + seconds;
    return s;
}

}  // namespace engine::bt
