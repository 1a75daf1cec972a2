#include "engine/input/TouchControls.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"

namespace engine {
namespace {

using Args = ScriptedInput::Args;

// Scripted joystick holds by joystick name; "" holds every joystick. Applied
// each frame so that a stick shown later picks the hold up.
std::map<std::string, Vector2>& JoystickHolds() {
    static std::map<std::string, Vector2> holds;
    return holds;
}

void ApplyJoystickHolds() {
    auto& holds = JoystickHolds();
    if (holds.empty()) return;
    for (Joystick* j : Joystick::All()) {
        if (!j->isActiveAndEnabled()) continue;
        auto it = holds.find(j->name());
        if (it == holds.end()) it = holds.find("");
        if (it != holds.end()) j->SetInput(it->second);
    }
}

void Tick() {
    TouchButton::AdvanceCooldowns(Time::DeltaTime());
    ApplyJoystickHolds();
}

bool ParseAxis(const std::string& text, float* out) {
    if (ScriptedInput::ParseNumber(text, out)) return true;
    LogError("input: \"" + text + "\" is not a number");
    return false;
}

bool ParseXY(const Args& a, size_t first, Vector2* out) {
    return ParseAxis(a[first], &out->x) && ParseAxis(a[first + 1], &out->y);
}

bool JoystickAction(const Args& a) {
    Vector2 v;
    if (!ParseXY(a, 0, &v)) return false;
    const std::string target = a.size() > 2 ? a[2] : "";
    if (!target.empty() && !Joystick::Find(target)) {
        LogError("input: no active joystick \"" + target + "\"");
        return false;
    }
    const bool release = v.x == 0 && v.y == 0;
    if (release)
        JoystickHolds().erase(target);
    else
        JoystickHolds()[target] = v;
    for (Joystick* j : Joystick::All()) {
        if (!target.empty() && j->name() != target) continue;
        if (release)
            j->Release();
        else if (j->isActiveAndEnabled())
            j->SetInput(v);
    }
    return true;
}

bool TouchPadAction(const Args& a) {
    Vector2 v;
    if (!ParseXY(a, 1, &v)) return false;
    TouchPad* pad = TouchPad::Find(a[0]);
    if (!pad) {
        LogError("input: no active touchpad \"" + a[0] + "\"");
        return false;
    }
    if (v.x == 0 && v.y == 0)
        pad->Release();
    else
        pad->SetDrag(v.x, v.y);
    return true;
}

TouchButton* FindButton(const std::string& name) {
    TouchButton* b = TouchButton::Find(name);
    if (!b) LogError("input: no active touch button \"" + name + "\"");
    return b;
}

}  // namespace

void TouchControls::RegisterScriptActions() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddSystem(FramePhase::EarlyUpdate, "touch controls", Tick);
    Runtime::AddResetHook([] { JoystickHolds().clear(); });
    ScriptedInput::RegisterAction("joystick", 2, JoystickAction, {0, 1});
    ScriptedInput::RegisterAction("touchpad", 3, TouchPadAction, {1, 2});
    ScriptedInput::RegisterAction("down", 1, [](const Args& a) {
        TouchButton* b = FindButton(a[0]);
        if (b) b->Press();
        return b != nullptr;
    });
    ScriptedInput::RegisterAction("up", 1, [](const Args& a) {
        TouchButton* b = FindButton(a[0]);
        if (b) b->Release();
        return b != nullptr;
    });
    ScriptedInput::RegisterAction("tap", 1, [](const Args& a) {
        TouchButton* b = FindButton(a[0]);
        if (b) b->Tap();
        return b != nullptr;
    });
}

}  // namespace engine
