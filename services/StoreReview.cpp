/*
 * Plays out the two-step review flow on timers from ServiceScheduler. A request hands out a
 * numbered ticket and records it as open; a launch consumes that ticket and completes once the
 * dialog time has passed. Each operation is captured by its callback, which keeps it alive until
 * it ends even if the caller drops it.
 */
#include "services/StoreReview.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/ServiceScheduler.h"

namespace services {
namespace {

struct ReviewState {
    std::set<int> openTickets;
    int nextTicket = 1;
    int requests = 0;
    int launches = 0;
};

ReviewState& V() {
    static ReviewState state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { V() = ReviewState{}; });
    }
    return state;
}

const StoreReviewSettings& Settings() { return ServicesSettings::Current().storeReview; }

}  // namespace

ReviewRequestOperationPtr StoreReview::RequestReviewFlow() {
    auto op = std::make_shared<ReviewRequestOperation>();
    V().requests++;
    ServiceScheduler::After(Settings().requestDelaySeconds, [op] {
        // Read when the delay ends, not when the request is made, so a settings change in between
        // decides the result.
        if (!Settings().requestSucceeds) {
            op->FailWith(ServiceError::Failed, "review flow unavailable");
            return;
        }
        // The ticket is filled in and opened before Complete(), so that whoever sees the operation
        // done can launch with it at once.
        op->ticket.id = V().nextTicket++;
        V().openTickets.insert(op->ticket.id);
        op->Complete();
    });
    return op;
}

ServiceOperationPtr StoreReview::LaunchReviewFlow(const ReviewTicket& ticket) {
    auto op = std::make_shared<ServiceOperation>();
    auto& v = V();
    // Erasing checks and spends the ticket in one step: id 0, an unknown id and a second launch
    // all erase nothing and are refused, even while the first dialog is still showing.
    if (!v.openTickets.erase(ticket.id)) {
        engine::LogWarning("Store review: launch with an invalid or used ticket refused");
        ServiceScheduler::After(0, [op] { op->FailWith(ServiceError::Failed, "invalid review ticket"); });
        return op;
    }
    v.launches++;
    ServiceScheduler::After(Settings().launchDurationSeconds, [op] { op->Complete(); });
    return op;
}

int StoreReview::RequestCount() { return V().requests; }
int StoreReview::LaunchCount() { return V().launches; }

}  // namespace services
