// The room logic's lock: readers share it, and a writer that waits keeps new readers
// out, so that it gets in while readers keep coming.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <shared_mutex>
#include <thread>

#include "net/server/WriterFirstLock.h"

namespace {

using net::server::WriterFirstLock;

TEST(WriterFirstLockTest, AWaitingWriterKeepsNewReadersOut) {
    WriterFirstLock lock;
    lock.lock_shared();
    ASSERT_TRUE(lock.try_lock_shared()) << "readers share it";
    lock.unlock_shared();
    EXPECT_FALSE(lock.try_lock()) << "not while read";

    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        std::unique_lock hold(lock);
        wrote = true;
    });
    // Once the writer waits, a new reader is turned away (bounded: a lock that lets
    // readers in ahead of it never turns one away).
    bool turnedAway = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!turnedAway && std::chrono::steady_clock::now() < until) {
        if (lock.try_lock_shared())
            lock.unlock_shared();
        else
            turnedAway = true;
        std::this_thread::yield();
    }
    EXPECT_TRUE(turnedAway);
    EXPECT_FALSE(wrote.load()) << "the first reader still holds it";
    lock.unlock_shared();
    writer.join();
    EXPECT_TRUE(wrote.load());
    std::shared_lock again(lock);
    EXPECT_TRUE(again.owns_lock());
}

}  // namespace
