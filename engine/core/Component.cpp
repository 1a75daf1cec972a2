/*
 * Implements the parts of a component that depend on its owner or on the shared runtime state:
 * enabling, coroutines, named operations and delayed calls. Coroutines and delayed calls are
 * entered in runtime lists with this component as owner, which is how cancelling finds its
 * entries. A delayed call stores an operation's name, not its function.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const {
    // owner_ is tested before it is used, so a component that is not attached reports false.
    return enabled_ && !pendingDestroy_ && owner_ && owner_->activeInHierarchy() && !owner_->pendingDestroy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake, or under an inactive object, only the flag changes and no hook is delivered
    // from here.
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (on)
        Runtime::DeliverEnable(*this);
    else
        Runtime::DeliverDisable(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner_ || !owner_->activeInHierarchy() || pendingDestroy_ || owner_->pendingDestroy()) {
        LogError("StartCoroutine refused on \"" + (owner_ ? owner_->name() : std::string("?")) +
                 "\": the object is inactive or being destroyed");
        return {};
    }
    auto& s = detail::S();
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = routine.Release();
    state->owner = this;
    state->handle.promise().state = state;
    s.routines.push_back(state);
    // First step at once.
    detail::RoutineState* prev = s.currentRoutine;
    // The first step may itself start a coroutine, so the outer one is remembered and put back
    // when this step returns.
    s.currentRoutine = state.get();
    state->running = true;
    state->handle.resume();
    state->running = false;
    s.currentRoutine = prev;
    // A routine that finished or was marked done during its first step is destroyed now. Otherwise
    // the frame in which it suspended is recorded.
    if (state->done || state->handle.done())
        state->Destroy();
    else
        state->suspendedFrame = detail::theClock.frameCount;
    return RoutineHandle(state);
}

void Component::StopCoroutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() { Runtime::StopRoutinesOf(*this); }

void Component::BindOperation(std::string name, std::function<void(int)> fn) {
    operations_[std::move(name)] = std::move(fn);
}

void Component::BindOperation(std::string name, std::function<void()> fn) {
    // The wrapper drops the argument, so both kinds of operation fit in one map and a later
    // binding replaces an earlier one of either kind.
    operations_[std::move(name)] = [f = std::move(fn)](int) { f(); };
}

bool Component::HasOperation(std::string_view name) const { return operations_.find(name) != operations_.end(); }

bool Component::CallOperation(std::string_view name, int argument) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    auto fn = it->second;  // the operation may rebind itself
    fn(argument);
    return true;
}

// The repeat interval of -1 marks a single call.
void Component::Invoke(std::string name, float delaySeconds) { InvokeRepeating(std::move(name), delaySeconds, -1); }

void Component::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds) {
    auto& s = detail::S();
    // An unknown name only causes a warning; the entry is still queued.
    if (!HasOperation(name)) LogWarning("Invoke: \"" + name + "\" is not an operation of " + this->name());
    detail::InvokeEntry e;
    e.owner = this;
    e.life = LifeToken();
    e.name = std::move(name);
    // A negative delay counts as zero. At game time 10, a delay of 2.5 makes the call due at 12.5.
    e.due = detail::theClock.gameTime + std::max(0.0f, delaySeconds);
    e.repeat = repeatSeconds;
    // The rising number tells apart entries that are due at the same time.
    e.order = s.invokeOrder++;
    e.createdFrame = detail::theClock.frameCount;
    s.invokes.push_back(std::move(e));
}

void Component::CancelInvoke(std::string_view name) {
    // Entries are marked, not erased, so a loop already walking the list keeps its place.
    for (auto& e : detail::S().invokes)
        if (e.owner == this && e.name == name) e.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& e : detail::S().invokes)
        if (e.owner == this) e.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
    // Cancelled entries can still be in the list, so they have to be filtered out here.
    for (const auto& e : detail::S().invokes)
        if (e.owner == this && e.name == name && !e.cancelled && e.Alive()) return true;
    return false;
}

}  // namespace engine
