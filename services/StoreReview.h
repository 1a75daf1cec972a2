#pragma once
// Stand-in for the app store's in-app review flow: a request that yields a
// ticket (or an error), then a launch of the store's dialog with that ticket,
// awaited until the dialog has closed. Both are recorded; whether a review was
// left is not observable, as on a device. A ticket launches once.
#include <memory>

#include "services/ServiceOperation.h"

namespace services {

struct ReviewTicket {
    int id = 0;  // 0: none
    bool IsValid() const { return id != 0; }
};

class ReviewRequestOperation : public ServiceOperation {
public:
    ReviewTicket ticket;  // set when the request succeeded
};
using ReviewRequestOperationPtr = std::shared_ptr<ReviewRequestOperation>;

class StoreReview {
public:
    static ReviewRequestOperationPtr RequestReviewFlow();
    // Fails for a ticket that is invalid or already launched.
    static ServiceOperationPtr LaunchReviewFlow(const ReviewTicket& ticket);

    static int RequestCount();
    static int LaunchCount();  // launches that reached the store's dialog
};

}  // namespace services
