#pragma once
// An exclusive lock on a save folder for the life of the process, so that two game
// processes never write one save in turn (each would overwrite the other's progress).
// The lock is the kernel's (flock on <dir>/save.lock): it goes with the process,
// however that ends.
#include <string>

namespace engine {

class SaveDirLock {
public:
    SaveDirLock() = default;
    ~SaveDirLock();
    SaveDirLock(const SaveDirLock&) = delete;
    SaveDirLock& operator=(const SaveDirLock&) = delete;
    SaveDirLock(SaveDirLock&& other) noexcept;
    SaveDirLock& operator=(SaveDirLock&& other) noexcept;

    // False with the reason when another process holds the folder or the lock file
    // cannot be made.
    bool Acquire(const std::string& dir, std::string* why);
    bool Held() const { return fd_ >= 0; }
    void Release();

    static std::string FileName() { return "save.lock"; }

private:
    int fd_ = -1;
};

}  // namespace engine
