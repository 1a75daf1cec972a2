/*
 * Runs a private Xvfb child process, learns its display number through a pipe and publishes it in
 * this process's environment. Start blocks until the number arrives, so windowing code must
 * connect after it returns. Stop ends and reaps the child held in pid_.
 */
#include "tests/platform/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

bool XvfbServer::Start(int width, int height, std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ < 0) {
        *why = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // While the parent held a write end, read could not report end of file after the child's
    // death.
    close(fds[1]);
    // Xvfb writes its display number once it listens.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline: "99\n" becomes ":99".
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        Stop();
        *why = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The shader cache would go to the home folder: a test writes only into its own folders.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}

void XvfbServer::Stop() {
    // Also keeps -1 away from kill, where it would signal every process it may.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    display_.clear();
}

}  // namespace platform::testing
