/*
 * Reads the settings of the leaf tasks in Fields and turns them into a status in OnUpdate.
 * Variables named in the data become pointers while the fields are read, so a later tick sees
 * their live values without another lookup. Wait and HasReceivedEvent carry state from one tick to
 * the next, while the other tasks here finish in a single OnUpdate. Received events are matched
 * against the tree's event epoch.
 */
#include "engine/bt/BuiltinTasks.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/Tree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine::bt {

void Wait::Fields(TaskFields& f) {
    f.Field("seconds", seconds);
    f.Field("randomWait", randomWait);
    f.Field("randomWaitMin", randomWaitMin);
    f.Field("randomWaitMax", randomWaitMax);
}

void Wait::OnStart() {
    startedAt_ = Time::GameTimeExact();
    // The settings are read once per start, so a variable that changes during the wait does not
    // move its end.
    if (randomWait) {
        const float lo = randomWaitMin.Value(), hi = randomWaitMax.Value();
        // Ordering the bounds accepts them either way round: a min of 3 and a max of 1 draw from 1
        // to 3.
        duration_ = Random::Range(std::min(lo, hi), std::max(lo, hi));
    } else {
        duration_ = seconds.Value();
    }
}

TaskStatus Wait::OnUpdate() {
    // The slack absorbs rounding in the clock: with a duration of 1, an elapsed 0.999995 already
    // succeeds. A duration of zero or less ends on the first update.
    return Time::GameTimeExact() - startedAt_ >= duration_ - 1e-5 ? TaskStatus::Success : TaskStatus::Running;
}

void HasReceivedEvent::Fields(TaskFields& f) {
    f.Field("eventName", eventName);
    if (eventName.empty()) f.Fail("needs an eventName");
}

void HasReceivedEvent::OnEvent(std::string_view name) {
    if (name != eventName) return;
    pending_ = true;
    // The stamp ties the event to the current epoch; a repeat before it is used just renews the
    // stamp, so events do not queue up.
    epoch_ = tree().eventEpoch();
}

TaskStatus HasReceivedEvent::OnUpdate() {
    // An event stamped in epoch 3 no longer counts once the tree is at 4, even though pending_ is
    // still set.
    answered_ = pending_ && epoch_ == tree().eventEpoch();
    return answered_ ? TaskStatus::Success : TaskStatus::Failure;
}

void HasReceivedEvent::OnEnd() {
    // The event is used up here and not in OnUpdate, so asking again within the same run gives the
    // same answer. A failed run leaves pending_ alone.
    if (answered_) pending_ = false;
    answered_ = false;
}

void HasReceivedEvent::OnBehaviorRestart() {
    if (epoch_ != tree().eventEpoch()) pending_ = false;
}

void SendEvent::Fields(TaskFields& f) {
    f.Field("eventName", eventName);
    f.Field("target", target);
    if (eventName.empty()) f.Fail("needs an eventName");
}

TaskStatus SendEvent::OnUpdate() {
    BehaviorTree* to = &owner();
    // An absent target means this tree, but a target variable that holds no object makes the task
    // fail.
    if (!target.IsNone()) {
        GameObject* go = target.Value().Get();
        to = go ? go->GetComponent<BehaviorTree>() : nullptr;
    }
    // A disabled tree ignores events, so this is checked first to report Failure instead of a
    // false Success.
    if (!to || !to->IsBehaviorEnabled()) return TaskStatus::Failure;
    to->SendEvent(eventName);
    return TaskStatus::Success;
}

namespace {

// "value" of the variable's type: a literal or another variable.
void ReadOperand(TaskFields& f, const Variable* variable, Variable*& from, VariableValue& value) {
    if (!variable) return;
    value = DefaultValue(variable->type);
    switch (f.Value("value", variable->type, value, from)) {
        case TaskFields::Read::Absent:
            // The ok() test keeps this message from following an earlier error.
            if (f.ok()) f.Fail("needs a value");
            break;
        case TaskFields::Read::None:
            if (variable->type.kind != VariableKind::Object) f.Fail("value null fits only an object variable");
            break;
        default: break;
    }
}

}  // namespace

void SetVariable::Fields(TaskFields& f) {
    variable_ = f.VariableNamed("variable");
    ReadOperand(f, variable_, from_, value_);
}

TaskStatus SetVariable::OnUpdate() {
    if (!variable_) return TaskStatus::Failure;
    // The other variable is read on each update, so its value at that moment is copied.
    variable_->value = from_ ? from_->value : value_;
    return TaskStatus::Success;
}

void CompareVariable::Fields(TaskFields& f) {
    variable_ = f.VariableNamed("variable");
    ReadOperand(f, variable_, with_, value_);
    f.Field("op", op_);
    static const char* const ops[] = {"==", "!=", "<", "<=", ">", ">="};
    if (std::find(std::begin(ops), std::end(ops), op_) == std::end(ops)) {
        f.Fail("op is one of == != < <= > >=, not \"" + op_ + "\"");
        return;
    }
    // Equality works for every type, but ordering needs a number, since OnUpdate would turn other
    // types into 0.
    if (variable_ && op_ != "==" && op_ != "!=" && variable_->type.kind != VariableKind::Int &&
        variable_->type.kind != VariableKind::Float && variable_->type.kind != VariableKind::Enum)
        f.Fail("op " + op_ + " needs a number variable; '" + variable_->name + "' is " + variable_->type.Name());
}

TaskStatus CompareVariable::OnUpdate() {
    if (!variable_) return TaskStatus::Failure;
    const VariableValue& a = variable_->value;
    const VariableValue& b = with_ ? with_->value : value_;
    bool holds = false;
    if (op_ == "==" || op_ == "!=") {
        // For "!=" with 3 and 5, a == b is false and so is the right side, so the comparison
        // holds.
        holds = (a == b) == (op_ == "==");
    } else {
        auto num = [](const VariableValue& v) -> double {
            if (const int* i = std::get_if<int>(&v)) return *i;
            if (const float* f = std::get_if<float>(&v)) return *f;
            return 0;
        };
        const double x = num(a), y = num(b);
        holds = op_ == "<" ? x < y : op_ == "<=" ? x <= y : op_ == ">" ? x > y : x >= y;
    }
    return holds ? TaskStatus::Success : TaskStatus::Failure;
}

void LogTask::Fields(TaskFields& f) {
    f.Field("text", text);
    f.Field("level", level);
    if (level != "info" && level != "warning" && level != "error")
        f.Fail("level is \"info\", \"warning\" or \"error\", not \"" + level + "\"");
}

TaskStatus LogTask::OnUpdate() {
    const std::string line = owner().gameObject().name() + ": " + text;
    if (level == "error")
        LogError(line);
    else if (level == "warning")
        LogWarning(line);
    else
        Log(line);
    return TaskStatus::Success;
}

}  // namespace engine::bt
