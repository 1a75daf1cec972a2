#pragma once
// Waiting in a test for what the game does over frames, the same way everywhere:
//   FramesUntil(pred, n)          steps the frame loop until pred holds: the frames it took
//                                 (0: it held at once), or -1 when n frames did not bring it
//   StepUntil(pred, n)            the same as a yes or no
//   WaitFor(done, ms, eachFrame)  in real time (a room service on the wall clock): eachFrame
//                                 and one frame, then done, until done holds or ms are up
#include <chrono>
#include <functional>

#include "engine/core/Runtime.h"

namespace testsupport {

template <class Pred>
int FramesUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return i;
        engine::Runtime::Step();
    }
    return pred() ? maxFrames : -1;
}

template <class Pred>
bool StepUntil(Pred pred, int maxFrames) {
    return FramesUntil(pred, maxFrames) >= 0;
}

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& eachFrame = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (eachFrame) eachFrame();
        engine::Runtime::Step();
        if (done()) return true;
    }
    return false;
}

}  // namespace testsupport
