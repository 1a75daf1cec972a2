/*
 * Builds and destroys the pthread lock; the kind is fixed at creation through attributes that can
 * go right after.
 */
#include "net/server/WriterFirstLock.h"

namespace net::server {

WriterFirstLock::WriterFirstLock() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    // glibc honours writer preference only in this non-recursive kind, so a thread holding the
    // lock shared must not take it shared again.
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&lock_, &attr);
    pthread_rwlockattr_destroy(&attr);
}

WriterFirstLock::~WriterFirstLock() { pthread_rwlock_destroy(&lock_); }

}  // namespace net::server
