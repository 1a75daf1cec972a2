/*
 * Suspends, wakes and ends routines through a wait record kept in each coroutine's promise. An
 * awaiter's await_suspend fills the record, and on a later frame ResumeRoutines tests it with
 * WaitIsOver and resumes the routine if the wait is over. RunInvokes separately calls named
 * operations whose time has come. Both walk lists in S() that the called code may change, so they
 * avoid holding iterators across calls.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
void SetWaitForRoutine(Routine::Handle awaiting, std::weak_ptr<detail::RoutineState> routine) {
    detail::Wait& w = awaiting.promise().wait;
    w.Reset();
    w.kind = detail::Wait::Kind::Routine;
    w.routine = std::move(routine);
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type for the log. Swallowing it here ends this routine
    // alone and lets the others in the pass go on.
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // A coroutine handle does not free its frame by itself, so the old one is destroyed before
        // it is overwritten.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning false resumes the awaiting routine at once. That happens when its state or owner is
// gone, in which case the child is not started.
bool Routine::await_suspend(Handle awaiting) {
    auto parent = awaiting.promise().state.lock();
    if (!parent || !parent->owner) return false;
    // Release() empties this Routine, so its destructor cannot destroy the frame that the new
    // Routine now holds.
    RoutineHandle child = parent->owner->StartCoroutine(Routine(Release()));
    if (!child.IsRunning()) return false;  // finished in its first step
    SetWaitForRoutine(awaiting, child.State());
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock()) detail::KillRoutine(*s);
    state_.reset();
}

void RoutineHandle::await_suspend(Routine::Handle awaiting) const { SetWaitForRoutine(awaiting, state_); }

namespace {

using Kind = detail::Wait::Kind;

// Sets what the suspended routine waits for; the other fields stay empty.
detail::Wait& SetWait(Routine::Handle h, Kind kind) {
    detail::Wait& w = h.promise().wait;
    w.Reset();
    w.kind = kind;
    return w;
}

}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // Game time moves by 1/60 s times timeScale per frame, so at half speed a wait of 1 s takes
    // 120 frames.
    SetWait(h, Kind::GameTime).until = detail::theClock.gameTime + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    SetWait(h, Kind::RealTime).until = detail::theClock.realTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, Kind::NextFrame); }

void WaitUntil::await_suspend(Routine::Handle h) const { SetWait(h, Kind::Predicate).predicate = predicate; }

void WaitWhile::await_suspend(Routine::Handle h) const {
    // Storing the negated condition lets WaitIsOver handle WaitWhile and WaitUntil as one kind.
    SetWait(h, Kind::Predicate).predicate = [p = predicate] { return !p(); };
}

void WaitForOperation::await_suspend(Routine::Handle h) const { SetWait(h, Kind::Async).async = op; }

void AsyncOperationAwaiter::await_suspend(Routine::Handle h) const {
    // The awaiter has only a plain pointer; the shared one kept in the wait record holds the
    // operation alive until the wait is reset.
    AsyncOperationPtr shared = op->weak_from_this().lock();
    if (!shared) {  // not owned by a shared pointer: nothing to watch
        SetWait(h, Kind::NextFrame);
        return;
    }
    SetWait(h, Kind::Async).async = std::move(shared);
}

namespace detail {

void KillRoutine(RoutineState& r) {
    if (r.done) return;
    // A coroutine must not be destroyed while it executes, as when a routine stops itself. Resume
    // sees the flag after the step.
    if (r.running)
        r.done = true;  // destroyed once its current step returns
    else
        r.Destroy();
}

namespace {

// For example, 0.1f is really 0.1000000015, so six frames of 1/60 s would fall just short and cost
// a seventh.
constexpr double kTimeEpsilon = 1e-5;  // waits are given in float seconds

bool WaitIsOver(RoutineState& r) {
    Wait& w = r.handle.promise().wait;
    switch (w.kind) {
        case Wait::Kind::None:
        case Wait::Kind::NextFrame: return true;
        case Wait::Kind::GameTime: return theClock.gameTime >= w.until - kTimeEpsilon;
        case Wait::Kind::RealTime: return theClock.realTime >= w.until - kTimeEpsilon;
        case Wait::Kind::Predicate: return !w.predicate || w.predicate();
        case Wait::Kind::Routine: {
            auto child = w.routine.lock();
            // An expired state means that the child has ended and been dropped from the list.
            return !child || child->done;
        }
        case Wait::Kind::Async: return !w.async || w.async->isDone();
    }
    return true;
}

// The state stays owned by s.routines, which only drops finished routines after the pass.
void Resume(RoutineState* r) {
    auto& s = S();
    // Restored afterwards, so a nested Resume leaves the outer routine current.
    RoutineState* prev = s.currentRoutine;
    s.currentRoutine = r;
    r->running = true;
    // Must come before resume(): the step's next co_await writes a new wait, which a later reset
    // would wipe.
    r->handle.promise().wait.Reset();
    r->handle.resume();
    r->running = false;
    s.currentRoutine = prev;
    if (r->done || r->handle.done())
        r->Destroy();
    else
        r->suspendedFrame = theClock.frameCount;
}

}  // namespace

void ResumeRoutines() {
    auto& s = S();
    // Routines added during the pass wait for the next one. Indexing survives the reallocation
    // that adding may cause.
    size_t n = s.routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* r = s.routines[i].get();
        if (r->done || r->suspendedFrame == theClock.frameCount) continue;
        if (WaitIsOver(*r)) Resume(r);
    }
    std::erase_if(s.routines, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
}

void RunInvokes() {
    auto& s = S();
    const Clock& clock = theClock;
    // Holds copies of the keys, not iterators. Sorting pairs orders by due time, with ties settled
    // by order number.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const auto& e : s.invokes)
        if (!e.cancelled && e.createdFrame != clock.frameCount && e.due <= clock.gameTime + kTimeEpsilon)
            due.emplace_back(e.due, e.order);
    std::sort(due.begin(), due.end());
    for (const auto& [when, order] : due) {
        // Looked up again each time: a call may add or cancel invokes.
        auto it = std::find_if(s.invokes.begin(), s.invokes.end(),
                               [order = order](const InvokeEntry& e) { return e.order == order; });
        if (it == s.invokes.end() || it->cancelled || !it->Alive()) continue;
        Component* owner = it->owner;
        // Owner and name are copied out, and the entry is updated before the call, because the
        // call may change s.invokes and invalidate the iterator.
        std::string name = it->name;
        // A negative repeat means a single call. Others are spaced by at least one fixed step,
        // counted from the due time so that lateness does not add up: due 1.0 with repeat 0.5, run
        // at 1.01, is next due at 1.5.
        if (it->repeat >= 0)
            it->due += std::max(it->repeat, Time::FixedStep);
        else
            it->cancelled = true;
        if (!owner->CallOperation(name)) LogError("Invoke: \"" + name + "\" is not an operation of " + owner->name());
    }
    std::erase_if(s.invokes, [](const InvokeEntry& e) { return e.cancelled || !e.Alive(); });
}

}  // namespace detail
}  // namespace engine
