/*
 * Holds an exclusive lock through one file descriptor, with -1 meaning that nothing is held.
 * Moving hands the descriptor over and empties the source, so one object closes it.
 */
#include "engine/save/SaveDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine {

SaveDirLock::~SaveDirLock() { Release(); }

SaveDirLock::SaveDirLock(SaveDirLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveDirLock& SaveDirLock::operator=(SaveDirLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool SaveDirLock::Acquire(const std::string& dir, std::string* why) {
    // flock treats two opens of one file as rivals even within a process, so acquiring the same
    // folder again would fail without this. A failed call therefore leaves nothing held.
    Release();
    const std::string path = (std::filesystem::path(dir) / FileName()).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why) *why = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Kept before close, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (why)
            *why = err == EWOULDBLOCK ? "the save in " + dir + " is in use by another game process"
                                      : "cannot lock " + path + " (" + std::strerror(err) + ")";
        return false;
    }
    fd_ = fd;
    return true;
}

void SaveDirLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace engine
