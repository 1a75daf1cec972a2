/*
 * Keeps the stick position last set until it is changed, released or the stick is disabled; waking
 * enters the stick in the registry that Find and All read.
 */
#include "engine/input/Joystick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/TouchControls.h"

namespace engine {

using Registry = detail::ControlRegistry<Joystick>;

Vector2 Joystick::Direction() const {
    float m = input_.Magnitude();
    // (3, 4) has length 5 and becomes (0.6, 0.8); (0.3, 0.4) is kept, so a partial tilt survives.
    return m > 1.0f ? input_ / m : input_;
}

void Joystick::SetInput(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LogWarning("input: non-finite joystick input on \"" + name() + "\"; released");
        Release();
        return;
    }
    input_ = {x, y};
    touched_ = true;
}

void Joystick::Release() {
    input_ = {};
    touched_ = false;
}

Joystick* Joystick::Find(std::string_view name) { return Registry::Find(name); }
std::vector<Joystick*> Joystick::All() { return Registry::All(); }

void Joystick::Awake() {
    TouchControls::RegisterScriptActions();
    Registry::Add(*this);
}

void Joystick::OnDisable() { Release(); }

}  // namespace engine
