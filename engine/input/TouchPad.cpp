/*
 * Keeps a held drag that lasts until released apart from a one-frame drag stamped with its frame
 * number; GetAxis prefers the held one and ignores a stamp other than the current frame, so
 * nothing has to clear old drags.
 */
#include "engine/input/TouchPad.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/TouchControls.h"

namespace engine {

using Registry = detail::ControlRegistry<TouchPad>;

TouchPad* TouchPad::Find(std::string_view name) { return Registry::Find(name); }
std::vector<TouchPad*> TouchPad::All() { return Registry::All(); }

Vector2 TouchPad::GetAxis() const {
    if (held_) return heldDrag_;
    return frameDragFrame_ == Time::FrameCount() ? frameDrag_ : Vector2{};
}

void TouchPad::SetDrag(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LogWarning("input: non-finite drag on touchpad \"" + name() + "\"; released");
        Release();
        return;
    }
    heldDrag_ = {x, y};
    held_ = true;
}

void TouchPad::Drag(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LogWarning("input: non-finite drag on touchpad \"" + name() + "\" ignored");
        return;
    }
    // A drag reported between frames, say after frame 7, is stamped 8 so that the coming frame
    // sees it. Drags with the same stamp add up; a new stamp starts again from zero.
    const long frame = Runtime::InFrame() ? Time::FrameCount() : Time::FrameCount() + 1;
    if (frameDragFrame_ != frame) frameDrag_ = {};
    frameDrag_ = frameDrag_ + Vector2{x, y};
    frameDragFrame_ = frame;
}

void TouchPad::Release() {
    heldDrag_ = {};
    held_ = false;
}

void TouchPad::Awake() {
    TouchControls::RegisterScriptActions();
    Registry::Add(*this);
}

void TouchPad::OnDisable() {
    Release();
    frameDragFrame_ = -1;
}

}  // namespace engine
