// The front end of a build without SDL2: there is no window to open.
#include "platform/Frontend.h"

namespace platform {

// Holds the stats so that stats() has an object to refer to; nothing here changes them.
struct Frontend::Impl {
    FrameStats stats;
};

Frontend::Frontend() : impl_(std::make_unique<Impl>()) {}
// Defined after Impl, since deleting it needs the complete type.
Frontend::~Frontend() = default;

// The message is written without a null check, so a valid pointer is required, as in Run.
bool Frontend::Open(const WindowOptions&, std::string* error) {
    *error = "this build has no window (SDL2 was not found when it was built); run it with --headless";
    return false;
}
bool Frontend::Run(const LoopOptions&, std::string* error) {
    *error = "no window";
    return false;
}
bool Frontend::ClosedByPlayer() const { return false; }
const FrameStats& Frontend::stats() const { return impl_->stats; }
bool Frontend::SoundIsOn() const { return false; }
Picture Frontend::Capture() { return {}; }
engine::Vector2 Frontend::ScreenSize() const { return {}; }
// Leaves the output point untouched.
bool Frontend::ProjectToScreen(engine::Vector3, engine::Vector2*) const { return false; }

}  // namespace platform
