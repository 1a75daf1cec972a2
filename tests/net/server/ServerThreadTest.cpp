// Where a busy server thread's batch window ends: on the process's common grid, so that
// its servers pass together, never later than one window after the pass began.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "net/server/ServerThread.h"

namespace {

using net::server::ServerThread;
using Clock = ServerThread::Clock;
using us = std::chrono::microseconds;

TEST(ServerThreadWindowTest, AWindowEndsAtTheNextMultipleOfItsLengthSinceTheEpoch) {
    const Clock::time_point epoch = Clock::now();
    struct Case {
        std::int64_t startUs;
        std::uint32_t batchUs;
        std::int64_t endUs;
    } cases[] = {
        {0, 500, 500},           // at a grid point: a whole window
        {1, 500, 500},           // just after one: what is left of it
        {499, 500, 500},         // just before the next: a short one
        {500, 500, 1000},        //
        {12'345, 500, 12'500},   //
        {12'345, 1000, 13'000},  //
        {7, 0, 7},               // no window: the pass follows at once
        {-300, 500, 0},          // a start before the epoch waits for it
    };
    for (const Case& c : cases) {
        const Clock::time_point end = ServerThread::WindowEnd(epoch + us(c.startUs), epoch, c.batchUs);
        EXPECT_EQ(std::chrono::duration_cast<us>(end - epoch).count(), c.endUs)
            << "start " << c.startUs << " us, window " << c.batchUs << " us";
    }
}

TEST(ServerThreadWindowTest, ServersThatPassWithinOneWindowEndItTogether) {
    const Clock::time_point epoch = Clock::now() - std::chrono::seconds(3);
    const Clock::time_point now = Clock::now();
    const Clock::time_point first = ServerThread::WindowEnd(now, epoch, 500);
    for (std::int64_t later : {1, 50, 200}) {
        const Clock::time_point other = now + us(later);
        if (other >= first) continue;  // the grid point fell between them
        EXPECT_EQ(ServerThread::WindowEnd(other, epoch, 500), first) << later << " us later";
    }
    EXPECT_GT(first, now);
    EXPECT_LE(first, now + us(500));
}

}  // namespace
