/*
 * Walks through the review flow, in which a request yields a ticket and a launch uses it up. Both
 * calls return an operation at once that finishes as the engine runs, so the tests advance frames
 * before they read a result.
 */
#include "services/StoreReview.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"

using services::StoreReview;

namespace {

class StoreReviewTest : public servicestest::ServicesFixture {};

TEST_F(StoreReviewTest, RequestThenLaunchWithTheTicket) {
    Settings().storeReview.launchDurationSeconds = 1.0f;
    auto request = StoreReview::RequestReviewFlow();
    EXPECT_FALSE(request->isDone());
    RunSeconds(0.5f);
    ASSERT_FALSE(request->failed());
    ASSERT_TRUE(request->ticket.IsValid());

    auto launch = StoreReview::LaunchReviewFlow(request->ticket);
    // This is 59 of the 60 frames in one second, so the single step below is the one that
    // completes the launch.
    RunSeconds(1.0f - 1.0f / 60);
    EXPECT_FALSE(launch->isDone());  // the store's dialog is up
    engine::Runtime::Step();
    EXPECT_TRUE(launch->isDone());
    EXPECT_FALSE(launch->failed());
    EXPECT_EQ(StoreReview::RequestCount(), 1);
    EXPECT_EQ(StoreReview::LaunchCount(), 1);
}

TEST_F(StoreReviewTest, ATicketLaunchesOnce) {
    auto request = StoreReview::RequestReviewFlow();
    RunSeconds(0.5f);
    StoreReview::LaunchReviewFlow(request->ticket);
    // No frame has run since the first launch, so the ticket is spent at the call, not at
    // completion.
    auto again = StoreReview::LaunchReviewFlow(request->ticket);
    auto none = StoreReview::LaunchReviewFlow({});
    RunSeconds(1.0f);
    EXPECT_TRUE(again->failed());
    EXPECT_TRUE(none->failed());
    EXPECT_EQ(StoreReview::LaunchCount(), 1);
}

TEST_F(StoreReviewTest, ARefusedRequestHasNoTicket) {
    Settings().storeReview.requestSucceeds = false;
    auto request = StoreReview::RequestReviewFlow();
    RunSeconds(0.5f);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->failed());
    EXPECT_FALSE(request->ticket.IsValid());
    // A refused request still completes and still counts.
    EXPECT_EQ(StoreReview::RequestCount(), 1);
}

}  // namespace
