#pragma once
// An X server of our own for window tests and benchmarks: Xvfb on a display number
// it picks itself (free at that moment), drawn by Mesa's software renderer.
#include <string>
#include <sys/types.h>

namespace platform::testing {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // Starts the server and points DISPLAY at it (Mesa's llvmpipe, SDL's dummy audio
    // unless the caller chose others). False with *why when it cannot start.
    bool Start(int width, int height, std::string* why);
    void Stop();
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace platform::testing
