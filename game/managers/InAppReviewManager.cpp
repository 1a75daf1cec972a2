/*
 * Runs the store's review flow as a routine with two waits: the request yields a ticket, and the
 * launch uses it. The outcome stays in lastReviewShown_, to be read once the routine has ended.
 */
#include "game/managers/InAppReviewManager.h"

#include "engine/core/Log.h"
#include "game/managers/ManagerInstance.h"

namespace game {

void InAppReviewManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

engine::Routine InAppReviewManager::ShowPopup_InAppReview() {
    // Cleared first, so that a failed request, which leaves early, does not report the success of
    // an earlier run.
    lastReviewShown_ = false;
    engine::Log("_reviewManager.RequestReviewFlow()");
    services::ReviewRequestOperationPtr request = services::StoreReview::RequestReviewFlow();
    const engine::AsyncOperationPtr requested = request;
    co_await requested;
    engine::Log("requestFlowOperation Received!");
    if (request->failed() || !request->ticket.IsValid()) co_return;
    engine::Log("requestFlowOperation.GetResult()");
    _playReviewInfo = request->ticket;
    engine::Log("_reviewManager.LaunchReviewFlow(_playReviewInfo)");
    services::ServiceOperationPtr launch = services::StoreReview::LaunchReviewFlow(*_playReviewInfo);
    const engine::AsyncOperationPtr launched = launch;
    co_await launched;
    // The ticket is dropped after its launch; the next run requests its own.
    _playReviewInfo.reset();
    lastReviewShown_ = !launch->failed();
}

}  // namespace game
