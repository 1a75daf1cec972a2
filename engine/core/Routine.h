#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Coroutine_Intro() {
//       co_await WaitForSeconds(1.0f);
//       ...
//   }
//   handle = StartCoroutine(Coroutine_Intro());
//
// The first step runs inside StartCoroutine. A suspended routine is looked at
// once per frame, after Update, and never in the frame in which it suspended.
// It ends when its component is destroyed or its object is deactivated, or
// when stopped by handle.
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Component;

namespace detail {

struct RoutineState;

struct Wait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Predicate, Routine, Async };
    Kind kind = Kind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> routine;
    AsyncOperationPtr async;
    // Back to waiting for nothing; cheap when only the kind was set.
    void Reset() {
        kind = Kind::None;
        until = 0;
        if (predicate) predicate = nullptr;
        routine.reset();
        if (async) async.reset();
    }
};

}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::Wait wait;
        std::weak_ptr<detail::RoutineState> state;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await of a Routine starts it under the awaiting routine's component and waits for it.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Names one started routine; empty when it has ended or was never started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop();
    const std::weak_ptr<detail::RoutineState>& State() const { return state_; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle awaiting) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<detail::RoutineState> state_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await on an async operation resumes the frame after it is done.
struct WaitForOperation {
    AsyncOperationPtr op;
    explicit WaitForOperation(AsyncOperationPtr o) : op(std::move(o)) {}
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// `co_await op` on an AsyncOperationPtr. The awaiter holds a plain pointer: the
// operand outlives the await, and GCC 12 mishandles awaiters with owning members
// that come out of operator co_await.
struct AsyncOperationAwaiter {
    AsyncOperation* op;
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline AsyncOperationAwaiter operator co_await(const AsyncOperationPtr& op) { return AsyncOperationAwaiter{op.get()}; }

}  // namespace engine
