/*
 * Queues callbacks with After, then advances the engine by a set number of frames and checks which
 * ones ran and in what order. The fixture resets the runtime before each test, so frame numbers
 * can be compared as exact values.
 */
#include "services/ServiceScheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using services::ServiceScheduler;

namespace {

class ServiceSchedulerTest : public servicestest::ServicesFixture {};

TEST_F(ServiceSchedulerTest, ZeroDelayRunsNextFrameAndNeverInTheSchedulingStep) {
    std::vector<long> frames;
    ServiceScheduler::After(0, [&] {
        frames.push_back(engine::Time::FrameCount());
        ServiceScheduler::After(0, [&] { frames.push_back(engine::Time::FrameCount()); });
    });
    EXPECT_TRUE(frames.empty());
    engine::Runtime::Run(3);
    // The outer call runs in frame 1 and the call it queues in frame 2, so a zero delay can't loop
    // inside one frame.
    EXPECT_EQ(frames, (std::vector<long>{1, 2}));
}

TEST_F(ServiceSchedulerTest, DelaysRunInOrderOfDueTimeOnRealTime) {
    // With scaled time stopped, the calls come due only because delays count unscaled time.
    engine::Time::SetTimeScale(0);
    std::vector<std::string> order;
    ServiceScheduler::After(1.0f, [&] { order.push_back("late"); });
    ServiceScheduler::After(0.5f, [&] { order.push_back("early"); });
    ServiceScheduler::After(0.5f, [&] { order.push_back("early-second"); });
    // Half a second is 30 frames, enough for both 0.5 calls, which keep their queueing order.
    RunSeconds(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "early-second"}));
    RunSeconds(0.5f);
    EXPECT_EQ(order.back(), "late");
}

TEST_F(ServiceSchedulerTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    int ran = 0;
    ServiceScheduler::After(0, [] { throw std::runtime_error("boom"); });
    ServiceScheduler::After(0, [&] { ++ran; });
    engine::LogCapture log;
    engine::Runtime::Step();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(ServiceSchedulerTest, ResetDropsWaitingCalls) {
    int ran = 0;
    ServiceScheduler::After(0.1f, [&] { ++ran; });
    engine::Runtime::Reset();
    EXPECT_EQ(ServiceScheduler::PendingCount(), 0);
    RunSeconds(1.0f);
    EXPECT_EQ(ran, 0);
}

}  // namespace
