#pragma once
// Calls that the service stand-ins make later, on the main loop. Waits are in
// real time, so a game paused by its time scale still hears back. A call is
// never made inside the call that scheduled it, nor in the frame step that
// scheduled it: a zero delay means the next frame. Runs in EarlyUpdate.
// A runtime reset drops every waiting call (its callers are gone).
#include <functional>

namespace services {

class ServiceScheduler {
public:
    static void After(float seconds, std::function<void()> fn);
    static int PendingCount();
};

}  // namespace services
