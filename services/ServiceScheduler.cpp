#include "services/ServiceScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace services {
namespace {

constexpr double kEpsilon = 1e-5;

struct Call {
    double due;
    long firstFrame;
    long order;
    std::function<void()> fn;
};

struct SchedulerState {
    std::vector<Call> calls;
    long nextOrder = 0;
    bool installed = false;
};

SchedulerState& Q() {
    static SchedulerState state;
    return state;
}

void Tick() {
    auto& q = Q();
    if (q.calls.empty()) return;
    const double now = engine::Time::RealTimeExact();
    const long frame = engine::Time::FrameCount();
    auto isDue = [&](const Call& c) { return c.firstFrame <= frame && c.due <= now + kEpsilon; };
    std::vector<Call> due, waiting;
    // Due calls leave the shared list before any of them runs, because a callback may call
    // After(), which appends to that list and could reallocate it in mid-loop.
    for (auto& c : q.calls) (isDue(c) ? due : waiting).push_back(std::move(c));
    q.calls = std::move(waiting);
    std::sort(due.begin(), due.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& c : due) {
        // A throwing callback must not take the frame loop with it.
        try {
            c.fn();
        } catch (const std::exception& e) {
            engine::LogError(std::string("Services: a callback threw: ") + e.what());
        } catch (...) {
            engine::LogError("Services: a callback threw");
        }
    }
}

void EnsureInstalled() {
    auto& q = Q();
    if (q.installed) return;
    q.installed = true;
    engine::Runtime::AddSystem(engine::FramePhase::EarlyUpdate, "service callbacks", Tick);
    engine::Runtime::AddResetHook([] { Q().calls.clear(); });
}

}  // namespace

void ServiceScheduler::After(float seconds, std::function<void()> fn) {
    if (!fn) return;
    EnsureInstalled();
    double wait = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    auto& q = Q();
    q.calls.push_back(
        {engine::Time::RealTimeExact() + wait, engine::Time::FrameCount() + 1, q.nextOrder++, std::move(fn)});
}

int ServiceScheduler::PendingCount() { return static_cast<int>(Q().calls.size()); }

}  // namespace services
