#pragma once
// Runs the app store's two-step review flow (request a ticket, launch the store's
// rating dialog with it) when the return to the menu asks for it. Persistent.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "services/StoreReview.h"

namespace game {

class InAppReviewManager : public engine::Component {
public:
    static inline engine::Ref<InAppReviewManager> instance;

    void Awake() override;

    // For the caller to run nested in its own routine; ends when the store's flow is over.
    engine::Routine ShowPopup_InAppReview();
    // Whether the last run of the flow reached the store's dialog: a failed request or
    // launch is not a review asked, and the caller asks again another time.
    bool HasLastReviewBeenShown() const { return lastReviewShown_; }

private:
    std::optional<services::ReviewTicket> _playReviewInfo;
    bool lastReviewShown_ = false;
};

}  // namespace game
